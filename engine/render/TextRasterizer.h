// TrueType text on SDL_ttf: measuring and rasterising multi-line text ('\n' breaks, horizontal
// alignment, line height) into white-on-transparent pictures that labels tint. Works headless.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace gx {

enum class TextAlignment { Left, Center, Right };

struct TextStyle {
    std::string fontFile;  // resource path, e.g. "fonts/HAMRFAT.TTF"
    float fontSize = 12;
    TextAlignment alignment = TextAlignment::Left;
    float lineHeight = 0;  // distance between baselines; 0 = the font's own line skip

    bool operator==(const TextStyle& o) const {
        return fontFile == o.fontFile && fontSize == o.fontSize && alignment == o.alignment &&
               lineHeight == o.lineHeight;
    }
};

struct TextLayout {
    int width = 0;   // widest line
    int height = 0;  // line count × line height
    int lineHeight = 0;
    std::vector<std::string> lines;
    std::vector<int> lineWidths;
};

// Lays out `text` (UTF-8) with the font's metrics; an unknown font uses the fallback font, and
// with no usable font at all the result is empty (logged once per font).
TextLayout layoutText(const std::string& text, const TextStyle& style);

// The laid-out text as white glyphs whose alpha is the coverage; empty for empty text.
Image rasterizeText(const std::string& text, const TextStyle& style);

// The font used when a label's own font cannot be opened (default: the system's Comfortaa Bold).
void setFallbackFont(const std::string& path);

// Fonts open now, one per file and size asked for (a font that could not be opened not counted).
size_t openFontCount();

// Closes every cached font with its shaping and glyph caches (a screen letting go of what the
// screens before it wrote in; tests; the end of the program). The next text opens its font again.
void clearFontCache();

}  // namespace gx
