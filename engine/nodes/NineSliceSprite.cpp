// Nine-slice sprites: the source rectangle clamped into the picture, and nine quads from one
// texture per draw (one draw call).
#include "engine/nodes/NineSliceSprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/nodes/NineSlice.h"
#include "engine/nodes/NodeDraw.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace gx {

// Draws a stretchable panel from one part of a texture. The factories hand a texture and a
// rectangle to setSource, which retains the texture, clamps the rectangle into it and sets the
// content size to the result, so a preferred size has to be set after creation. Each draw cuts the
// stored rectangle anew for the current content size, so a change of size or insets needs no
// rebuild.
NineSliceSprite::NineSliceSprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

NineSliceSprite::~NineSliceSprite() { releaseAndNull(m_texture); }

void NineSliceSprite::setSource(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    assignRetained(m_texture, texture);
    Size size = texturePixelSize(texture);
    // A rectangle without width or height selects the whole picture. Without a texture the size is
    // zero, so the clamps below reduce any rectangle to an empty one.
    Rect source = rect.size.width > 0 && rect.size.height > 0 ? rect : Rect(0, 0, size.width, size.height);
    // Keep the source inside the picture.
    float x0 = std::clamp(source.getMinX(), 0.0f, size.width),
          y0 = std::clamp(source.getMinY(), 0.0f, size.height);
    // The lower bound is x0 rather than 0, so the width cannot become negative: in a picture 100
    // wide, a rectangle from 120 to 150 gives x0 = x1 = 100 and width 0.
    float x1 = std::clamp(source.getMaxX(), x0, size.width),
          y1 = std::clamp(source.getMaxY(), y0, size.height);
    m_rect = Rect(x0, y0, x1 - x0, y1 - y0);
    m_capInsets = capInsets;
    setContentSize(m_rect.size);
}

NineSliceSprite* NineSliceSprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    NineSliceSprite* sprite = createNode<NineSliceSprite>();
    if (!sprite) return nullptr;
    Texture2D* texture = Director::getInstance().getTextureCache()->addImage(file);
    if (!texture) log("nine-slice: cannot load %s", file.c_str());
    sprite->setSource(texture, rect, capInsets);
    return sprite;
}

NineSliceSprite* NineSliceSprite::create(const std::string& file) { return create(file, Rect(), Rect()); }

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    NineSliceSprite* sprite = createNode<NineSliceSprite>();
    // Without a frame the node is still returned, but with no texture and with the insets not
    // stored.
    if (sprite && frame) sprite->setSource(frame->getTexture(), frame->getRect(), capInsets);
    return sprite;
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& frameName,
                                                            const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName), capInsets);
}

void NineSliceSprite::draw(Renderer& renderer, const Mat4& transform) {
    if (!m_texture || m_rect.size.width <= 0 || m_rect.size.height <= 0) return;
    auto patches = computeNineSlice(m_rect, m_capInsets, getContentSize());
    const Color4B color = vertexColorFor(m_texture, displayedColor4B(*this));
    Vertex quads[9 * 4];
    size_t count = 0;
    for (const NineSlicePatch& patch : patches) {
        // Only kept patches advance count, so the quads stay packed at the front of the array.
        // With a centre as wide as the source, the left and right columns drop out and 3 quads (12
        // vertices) are drawn.
        if (patch.target.size.width <= 0 || patch.target.size.height <= 0) continue;
        if (patch.source.size.width <= 0 || patch.source.size.height <= 0) continue;
        makeQuad(&quads[count * 4], transform, patch.target, uvForPixelRect(m_texture, patch.source), color);
        ++count;
    }
    drawQuads(renderer, m_texture, quads, count, nullptr, defaultBlendFor(m_texture));
}

}  // namespace gx
