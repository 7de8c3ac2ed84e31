// Character-map labels: glyph cells found by character code in row order, one quad per glyph,
// all from one texture (one draw call).
#include "engine/nodes/LabelAtlas.h"

#include "engine/base/Log.h"
#include "engine/nodes/NodeDraw.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace gx {

// Maps each byte of the text to a cell in a glyph picture and draws the matching cells side by
// side. create gets the picture from the texture cache and keeps a reference until destruction.
// relayout derives the content size from the text length, glyph size and spacing, so it must run
// after a change to any of them. draw rebuilds the quads on each call, so the setters have no
// cached geometry to refresh.
LabelAtlas::LabelAtlas() = default;

LabelAtlas::~LabelAtlas() { releaseAndNull(m_texture); }

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startCharMap) {
    LabelAtlas* label = createNode<LabelAtlas>();
    if (!label) return nullptr;
    // An unusable size leaves both at 0: the label is still returned, but draw exits before
    // dividing by them.
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("label atlas: glyph size %dx%d for %s is not usable", itemWidth, itemHeight, charMapFile.c_str());
    } else {
        label->m_itemWidth = itemWidth;
        label->m_itemHeight = itemHeight;
    }
    assignRetained(label->m_texture, Director::getInstance().getTextureCache()->addImage(charMapFile));
    label->m_startChar = startCharMap;
    label->m_text = text;
    label->relayout();
    return label;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    relayout();
}

void LabelAtlas::setSpacing(float spacing) {
    m_spacing = spacing;
    relayout();
}

void LabelAtlas::relayout() {
    const size_t n = m_text.size();
    // Three glyphs 18 wide with spacing 2 give 54 + 4 = 58. Empty text is handled apart because n
    // is unsigned and n - 1 would wrap.
    float width = n == 0 ? 0 : n * static_cast<float>(m_itemWidth) + (n - 1) * m_spacing;
    setContentSize(Size(std::max(0.0f, width), n == 0 ? 0.0f : static_cast<float>(m_itemHeight)));
}

void LabelAtlas::draw(Renderer& renderer, const Mat4& transform) {
    if (!m_texture || m_itemWidth <= 0 || m_itemHeight <= 0 || m_text.empty()) return;
    const int columns = m_texture->getPixelsWide() / m_itemWidth;
    const int rows = m_texture->getPixelsHigh() / m_itemHeight;
    if (columns <= 0 || rows <= 0) return;
    const Color4B color = vertexColorFor(m_texture, displayedColor4B(*this));
    m_quads.clear();
    float x = 0;
    // Read as unsigned so that bytes above 127 do not turn negative. With a map starting at 48 and
    // 5 columns, '7' (55) gives index 7: column 2, row 1.
    for (unsigned char ch : m_text) {
        int index = static_cast<int>(ch) - m_startChar;
        if (index >= 0 && index < columns * rows) {
            Rect pixels(static_cast<float>(index % columns * m_itemWidth),
                        static_cast<float>(index / columns * m_itemHeight), static_cast<float>(m_itemWidth),
                        static_cast<float>(m_itemHeight));
            m_quads.resize(m_quads.size() + 4);
            makeQuad(&m_quads[m_quads.size() - 4], transform,
                     Rect(x, 0, static_cast<float>(m_itemWidth), static_cast<float>(m_itemHeight)),
                     uvForPixelRect(m_texture, pixels), color);
        }
        // Advances for unmapped characters too, which keeps the drawn width in step with relayout.
        x += static_cast<float>(m_itemWidth) + m_spacing;
    }
    drawQuads(renderer, m_texture, m_quads.data(), m_quads.size() / 4, nullptr, defaultBlendFor(m_texture));
}

}  // namespace gx
