// A character-map label: text drawn from a picture of equal-sized glyphs laid out in rows,
// starting at a given character (e.g. "fonts/number.png", 18 × 24 glyphs from '0').
#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace gx {

class Texture2D;

// Contract: content size = characters × glyph width (plus spacing between them) by the glyph
// height; anchor at the bottom-left. A character outside the map leaves a blank glyph.
class LabelAtlas : public Node {
public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startCharMap);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    // Extra space between neighbouring glyphs (may be negative).
    void setSpacing(float spacing);
    float getSpacing() const { return m_spacing; }

    void draw(Renderer& renderer, const Mat4& transform) override;

    LabelAtlas();

protected:
    ~LabelAtlas() override;

private:
    void relayout();

    std::string m_text;
    Texture2D* m_texture = nullptr;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    int m_startChar = 0;
    float m_spacing = 0;
    std::vector<Vertex> m_quads;
};

}  // namespace gx
