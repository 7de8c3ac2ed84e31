// Sprite frames: a retained texture and a rectangle clamped into it, so a frame that reaches
// past its picture never samples outside it.
#include "engine/nodes/SpriteFrame.h"

#include <algorithm>

#include "engine/nodes/NodeDraw.h"
#include "engine/render/Texture2D.h"

namespace gx {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    assignRetained(frame->m_texture, texture);
    Size size = texturePixelSize(texture);
    float x0 = std::clamp(rect.getMinX(), 0.0f, size.width),
          y0 = std::clamp(rect.getMinY(), 0.0f, size.height);
    float x1 = std::clamp(rect.getMaxX(), x0, size.width), y1 = std::clamp(rect.getMaxY(), y0, size.height);
    frame->m_rect = Rect(x0, y0, x1 - x0, y1 - y0);
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() { releaseAndNull(m_texture); }

}  // namespace gx
