// SDL_ttf-backed text measuring and rasterising with a cache of open fonts per file and size;
// lines are measured and placed one by one so alignment and line height are ours.
#include "engine/render/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace gx {

namespace {

// Owns each TTF_Font it opens; callers borrow the pointers, which hold good until clear() runs.
struct FontCache {
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    // Measured line widths by font and text. Counters and scores are laid out again on every
    // change, and shaping the same few strings over and over was most of a label's cost. Hashed:
    // with thousands of scores kept, a sorted map's string comparisons cost more than the shaping.
    struct WidthKeyHash {
        // The font is part of the key because the same text has another width in another font or
        // size.
        size_t operator()(const std::pair<TTF_Font*, std::string>& k) const {
            return std::hash<std::string>()(k.second) ^ (std::hash<const void*>()(k.first) * 31);
        }
    };
    std::unordered_map<std::pair<TTF_Font*, std::string>, int, WidthKeyHash> widths;
    static constexpr size_t kWidthLimit = 4096;
    std::set<std::string> reported;
    std::string fallback = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

    ~FontCache() { clear(); }
    // Widths go together with the fonts: they are keyed by font address, and a font opened later
    // could get a freed address and match stale widths. The fallback path and the set of reported
    // paths survive.
    void clear() {
        for (auto& entry : fonts) {
            if (entry.second) TTF_CloseFont(entry.second);
        }
        fonts.clear();
        widths.clear();
    }

    int width(TTF_Font* font, const std::string& line) {
        auto key = std::make_pair(font, line);
        if (auto it = widths.find(key); it != widths.end()) return it->second;
        int w = 0, h = 0;
        // A line that cannot be measured counts as width 0, and that result is cached too.
        if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) w = 0;
        // The whole table is dropped when full, so it holds at most 4096 entries and needs no
        // record of which were used last.
        if (widths.size() >= kWidthLimit) widths.clear();
        widths.emplace(std::move(key), w);
        return w;
    }

    TTF_Font* open(const std::string& path, int size) {
        auto key = std::make_pair(path, size);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        TTF_Font* font = nullptr;
        // SDL_ttf is started by the first font asked for, so callers need no set-up step.
        if (TTF_WasInit() || TTF_Init() == 0) {
            std::string full = FileUtils::getInstance().fullPathForFilename(path);
            if (!full.empty()) font = TTF_OpenFont(full.c_str(), size);
        }
        // A failure is stored as null, so a missing file is not looked up again for every label;
        // it is retried after clear().
        fonts[key] = font;
        return font;
    }

    TTF_Font* get(const std::string& path, float size) {
        // Sizes are rounded to whole points, at least 1: 12.4 shares the font of 12, 12.5 opens
        // 13, and 0.3 becomes 1.
        int points = std::max(1, static_cast<int>(std::lround(size)));
        if (TTF_Font* font = open(path, points)) return font;
        // Reported once per path, whatever the size, since insert succeeds the first time alone.
        if (reported.insert(path).second) log("text: cannot open font %s, using the fallback", path.c_str());
        return fallback.empty() ? nullptr : open(fallback, points);
    }
};

FontCache& cache() {
    static FontCache instance;
    return instance;
}

// Starts with one line, so "a\n" gives "a" and an empty line, and "\r\n" breaks once. Going byte
// by byte is fine for UTF-8, whose multi-byte characters never contain these values.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else if (c != '\r') {
            lines.back() += c;
        }
    }
    return lines;
}

}  // namespace

TextLayout layoutText(const std::string& text, const TextStyle& style) {
    TextLayout layout;
    if (text.empty()) return layout;
    TTF_Font* font = cache().get(style.fontFile, style.fontSize);
    if (!font) return layout;
    layout.lineHeight =
        style.lineHeight > 0 ? static_cast<int>(std::lround(style.lineHeight)) : TTF_FontLineSkip(font);
    layout.lines = splitLines(text);
    for (const std::string& line : layout.lines) {
        // An empty line has no width but still adds its line height below.
        int w = line.empty() ? 0 : cache().width(font, line);
        layout.lineWidths.push_back(w);
        layout.width = std::max(layout.width, w);
    }
    layout.height = static_cast<int>(layout.lines.size()) * layout.lineHeight;
    return layout;
}

Image rasterizeText(const std::string& text, const TextStyle& style) {
    Image image;
    TextLayout layout = layoutText(text, style);
    // Also catches a missing font and text made of line breaks alone, both of which leave the
    // width at 0; past this point the font is not null.
    if (layout.width <= 0 || layout.height <= 0) return image;
    TTF_Font* font = cache().get(style.fontFile, style.fontSize);
    image.width = layout.width;
    image.height = layout.height;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = image.at(x, static_cast<int>(y));
            // Every pixel is white, even where alpha stays 0, so smoothed edges do not blend
            // towards black. The glyph loop then writes alpha alone.
            p[0] = p[1] = p[2] = 255;
        }
    }
    const int fontHeight = TTF_FontHeight(font);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const std::string& line = layout.lines[i];
        if (line.empty()) continue;
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        // A line that fails to render is left blank, and the others are still drawn.
        if (!glyphs) continue;
        // RGBA32 fixes the byte order as R, G, B, A on any machine, which is why alpha is read at
        // byte 3 below.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyphs);
        if (!rgba) continue;
        int offsetX = 0;
        // With a layout 101 wide and a line of 40, the offset is 61 / 2 = 30, the odd pixel
        // falling on the right.
        if (style.alignment == TextAlignment::Center) offsetX = (layout.width - layout.lineWidths[i]) / 2;
        if (style.alignment == TextAlignment::Right) offsetX = layout.width - layout.lineWidths[i];
        // Centre the glyph row inside its line box when the line height differs from the font's.
        int top = static_cast<int>(i) * layout.lineHeight + (layout.lineHeight - fontHeight) / 2;
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            int dy = top + y;
            // Rows can fall outside the picture: with line height 20 and font height 30, the first
            // line starts at -5 and loses its top five rows.
            if (dy < 0 || dy >= image.height) continue;
            const uint8_t* src =
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                int dx = offsetX + x;
                if (dx < 0 || dx >= image.width) continue;
                uint8_t* dst = image.at(dx, dy);
                // Keeps the stronger coverage, so where tight lines overlap, the empty parts of
                // one do not erase the glyphs of another.
                dst[3] = std::max(dst[3], src[x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    return image;
}

// Takes effect at the next lookup of a font that cannot be opened; an empty path means no
// fallback.
void setFallbackFont(const std::string& path) { cache().fallback = path; }

size_t openFontCount() {
    size_t open = 0;
    // Null entries are remembered failures, so they are not counted.
    for (const auto& entry : cache().fonts) open += entry.second ? 1 : 0;
    return open;
}

void clearFontCache() { cache().clear(); }

}  // namespace gx
