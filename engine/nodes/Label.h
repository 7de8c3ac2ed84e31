// A TrueType label: text in a font file at a size, with colour, horizontal alignment, '\n' line
// breaks and a line height. Its size comes from the font's metrics (so layouts match headless);
// the pixels are rendered once per change of text or style and then drawn as one quad.
#pragma once

#include <string>

#include "engine/render/TextRasterizer.h"
#include "engine/scene/Node.h"

namespace gx {

class Texture2D;

enum class TextHAlignment { Left, Center, Right };

// Contract: content size = the laid-out text (widest line × lines × line height), or the given
// dimensions where they are not 0 (the text then sits at the top, aligned across the width);
// anchor at the centre. An unknown font falls back to the engine's fallback font (logged once).
class Label : public Node {
public:
    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::zero(),
                                TextHAlignment alignment = TextHAlignment::Left);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }

    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return m_style.fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return m_style.fontSize; }

    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_alignment; }
    void setAlignment(TextHAlignment alignment) { setHorizontalAlignment(alignment); }

    // Distance between baselines; 0 = the font's own.
    void setLineHeight(float height);
    float getLineHeight() const;

    // The glyph colour, multiplied with the node's colour and opacity.
    void setTextColor(const Color4B& color) { m_textColor = color; }
    const Color4B& getTextColor() const { return m_textColor; }

    // A fixed box for the text (0 = follow the text in that direction).
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return m_dimensions; }

    // Number of lines of the current text.
    int getStringNumLines() const { return static_cast<int>(m_layout.lines.size()); }

    void draw(Renderer& renderer, const Mat4& transform) override;

    Label();

protected:
    ~Label() override;

private:
    void relayout();

    std::string m_text;
    TextStyle m_style;
    Size m_dimensions;
    TextHAlignment m_alignment = TextHAlignment::Left;
    TextLayout m_layout;
    Color4B m_textColor{255, 255, 255, 255};
    Texture2D* m_texture = nullptr;  // the rendered text; rebuilt when dirty
    bool m_textureDirty = true;
};

}  // namespace gx
