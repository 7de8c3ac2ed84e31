// TrueType labels: layout from font metrics on every change, pixels rendered lazily at draw time
// (never under the null renderer) and kept until the text or style changes.
#include "engine/nodes/Label.h"

#include <algorithm>

#include "engine/nodes/NodeDraw.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/null/NullRenderer.h"

namespace gx {

// Lays text out as soon as it changes, but turns it into pixels at the first draw that needs them.
// The setters that affect glyphs or box store their value and call relayout, which recomputes
// m_layout and the content size and marks the texture dirty. draw then rebuilds m_texture if
// needed and submits it as one quad. The text colour stays out of the texture and is applied
// through the vertex colours, so changing it costs no new rasterising.
Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Label::~Label() { releaseAndNull(m_texture); }

Label* Label::create() { return createNode<Label>(); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment alignment) {
    Label* label = create();
    if (!label) return nullptr;
    label->m_text = text;
    label->m_style.fontFile = fontFile;
    label->m_style.fontSize = fontSize;
    label->m_dimensions = dimensions;
    label->m_alignment = alignment;
    label->relayout();
    return label;
}

void Label::setString(const std::string& text) {
    // The other setters have no such check, so repeating a value there still costs a new layout
    // and texture.
    if (text == m_text) return;
    m_text = text;
    relayout();
}

void Label::setFontFile(const std::string& fontFile) {
    m_style.fontFile = fontFile;
    relayout();
}

void Label::setFontSize(float size) {
    m_style.fontSize = size;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    m_alignment = alignment;
    relayout();
}

void Label::setLineHeight(float height) {
    m_style.lineHeight = height > 0 ? height : 0;
    relayout();
}

void Label::setDimensions(float width, float height) {
    m_dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

float Label::getLineHeight() const { return static_cast<float>(m_layout.lineHeight); }

// m_alignment is copied into the style first because layoutText reads it from there. A box
// dimension above 0 replaces the measured one: text measured 120 × 30 in a box of (200, 0) gives a
// content size of 200 × 30.
void Label::relayout() {
    m_style.alignment = m_alignment == TextHAlignment::Center  ? TextAlignment::Center
                        : m_alignment == TextHAlignment::Right ? TextAlignment::Right
                                                               : TextAlignment::Left;
    m_layout = layoutText(m_text, m_style);
    Size size(static_cast<float>(m_layout.width), static_cast<float>(m_layout.height));
    if (m_dimensions.width > 0) size.width = m_dimensions.width;
    if (m_dimensions.height > 0) size.height = m_dimensions.height;
    setContentSize(size);
    m_textureDirty = true;
}

void Label::draw(Renderer& renderer, const Mat4& transform) {
    if (m_layout.width <= 0 || m_layout.height <= 0) return;
    if (dynamic_cast<NullRenderer*>(&renderer)) return;  // nothing is drawn headless: skip the rasterising
    // A texture belongs to the renderer that made it, so a change of renderer forces a rebuild
    // even when the text is unchanged.
    if (m_textureDirty || !m_texture || m_texture->getRenderer() != &renderer) {
        releaseAndNull(m_texture);
        Image pixels = rasterizeText(m_text, m_style);
        if (!pixels.empty()) {
            // White glyphs premultiplied (colour = coverage), so labels blend like the pictures
            // from files and batch with them.
            for (size_t i = 0; i + 3 < pixels.pixels.size(); i += 4) {
                pixels.pixels[i] = pixels.pixels[i + 1] = pixels.pixels[i + 2] = pixels.pixels[i + 3];
            }
            TextureData data{pixels.width, pixels.height, pixels.pixels.data(), true};
            m_texture = renderer.createTexture(data);
        }
        m_textureDirty = false;
    }
    if (!m_texture) return;
    const Size& size = getContentSize();
    float w = static_cast<float>(m_texture->getPixelsWide()),
          h = static_cast<float>(m_texture->getPixelsHigh());
    // In a box 200 wide, a texture 120 wide starts at 0, 40 or 80 for left, centre or right. Text
    // wider than the box gets a negative x when centred or right-aligned and sticks out of it.
    float x = 0;
    if (m_alignment == TextHAlignment::Center) x = (size.width - w) / 2;
    if (m_alignment == TextHAlignment::Right) x = size.width - w;
    Color4B node = displayedColor4B(*this);
    // Channels multiply as int and are then scaled back: 128 with 128 gives 16384 / 255 = 64.
    Color4B c(static_cast<uint8_t>(node.r * m_textColor.r / 255),
              static_cast<uint8_t>(node.g * m_textColor.g / 255),
              static_cast<uint8_t>(node.b * m_textColor.b / 255),
              static_cast<uint8_t>(node.a * m_textColor.a / 255));
    Vertex quad[4];
    makeQuad(quad, transform, Rect(x, size.height - h, w, h), UvRect{}, vertexColorFor(m_texture, c));
    drawQuads(renderer, m_texture, quad, 1, nullptr, defaultBlendFor(m_texture));
}

}  // namespace gx
