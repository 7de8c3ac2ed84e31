// Bar progress: the visible part of the sprite from midpoint, change rate and percentage, and
// the actions that move the percentage over time.
#include "engine/nodes/ProgressTimer.h"

#include <algorithm>

#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"

namespace gx {

// Shows part of a sprite by building the quad itself instead of calling the sprite's draw.
// visibleFraction turns midpoint, change rate and percentage into a rectangle of fractions, which
// draw applies both to the sprite's texture rectangle and to the timer's content size. The sprite
// is retained; its size is copied only in setSprite, while its texture, flips, colour and blending
// are read at each draw. The two actions call setPercentage from update and do nothing on a target
// that is not a ProgressTimer.
ProgressTimer::ProgressTimer() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

ProgressTimer::~ProgressTimer() { releaseAndNull(m_sprite); }

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    ProgressTimer* timer = createNode<ProgressTimer>();
    if (timer) timer->setSprite(sprite);
    return timer;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    assignRetained(m_sprite, sprite);
    setContentSize(m_sprite ? m_sprite->getContentSize() : Size::zero());
}

void ProgressTimer::setMidpoint(const Vec2& m) {
    m_midpoint = Vec2(std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f));
}

void ProgressTimer::setBarChangeRate(const Vec2& r) {
    m_rate = Vec2(std::clamp(r.x, 0.0f, 1.0f), std::clamp(r.y, 0.0f, 1.0f));
}

void ProgressTimer::setPercentage(float percentage) { m_percentage = std::clamp(percentage, 0.0f, 100.0f); }

Rect ProgressTimer::visibleFraction() const {
    const float alpha = m_percentage / 100.0f;
    // The shown length per axis: the whole where the axis does not change, alpha where it does.
    const float sx = 1 - m_rate.x * (1 - alpha);
    const float sy = 1 - m_rate.y * (1 - alpha);
    // The hidden length 1 - sx is divided around the midpoint. At 25 percent with rate 1, sx is
    // 0.25: midpoint 0.5 gives x0 = 0.375, so the bar spans 0.375 to 0.625, and midpoint 1 gives
    // x0 = 0.75, so it stays on the right edge.
    const float x0 = m_midpoint.x * (1 - sx);
    const float y0 = m_midpoint.y * (1 - sy);
    return Rect(x0, y0, sx, sy);
}

void ProgressTimer::draw(Renderer& renderer, const Mat4& transform) {
    if (!m_sprite || !m_sprite->getTexture()) return;
    Rect f = visibleFraction();
    // Reached at 0 percent when an axis has rate 1.
    if (f.size.width <= 0 || f.size.height <= 0) return;
    const Size& size = getContentSize();
    const Rect& tex = m_sprite->getTextureRect();
    // The fraction is of the picture as shown: mirror it into the texture for flips. The
    // texture's rows run top-down, the fraction's bottom-up.
    const bool fx = m_sprite->isFlippedX(), fy = m_sprite->isFlippedY();
    // With a horizontal flip, the left quarter on screen (0 to 0.25) comes from 0.75 to 1 in the
    // texture.
    float left = fx ? 1 - f.getMaxX() : f.getMinX();
    // Without a flip, the bottom quarter on screen starts at 0.75 from the top of the texture;
    // with one it starts at 0.
    float top = fy ? f.getMinY() : 1 - f.getMaxY();
    Rect pixels(tex.getMinX() + left * tex.size.width, tex.getMinY() + top * tex.size.height,
                f.size.width * tex.size.width, f.size.height * tex.size.height);
    UvRect uv = uvForPixelRect(m_sprite->getTexture(), pixels);
    // The mirrored rectangle only picks the right pixels; swapping the coordinates also reverses
    // their direction within the quad.
    if (fx) std::swap(uv.u0, uv.u1);
    if (fy) std::swap(uv.v0, uv.v1);
    Rect local(f.getMinX() * size.width, f.getMinY() * size.height, f.size.width * size.width,
               f.size.height * size.height);
    // The sprite's own colour and opacity count too (it is drawn through the timer).
    Color4B own = displayedColor4B(*this);
    Color3B sc = m_sprite->getColor();
    // The products are computed as int, so they do not overflow a byte before the division; a
    // white, opaque sprite leaves the timer's colour unchanged. The result is still straight
    // colour, which vertexColorFor premultiplies where the texture needs it.
    Color4B c(static_cast<uint8_t>(own.r * sc.r / 255), static_cast<uint8_t>(own.g * sc.g / 255),
              static_cast<uint8_t>(own.b * sc.b / 255),
              static_cast<uint8_t>(own.a * m_sprite->getOpacity() / 255));
    Vertex quad[4];
    makeQuad(quad, transform, local, uv, vertexColorFor(m_sprite->getTexture(), c));
    drawQuads(renderer, m_sprite->getTexture(), quad, 1, m_sprite->getShaderProgram(),
              m_sprite->getBlendFunc());
}

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    auto* action = new ProgressFromTo();
    action->initWithDuration(duration);
    action->m_from = from;
    action->m_to = to;
    action->autorelease();
    return action;
}

void ProgressFromTo::update(float t) {
    // Linear in t: from 20 to 80, t = 0.5 gives 50. Should t leave 0..1, setPercentage still keeps
    // the result within 0..100.
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target))
        timer->setPercentage(m_from + (m_to - m_from) * t);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(m_duration, m_from, m_to); }

ProgressFromTo* ProgressFromTo::reverse() const { return create(m_duration, m_to, m_from); }

ProgressTo* ProgressTo::create(float duration, float to) {
    auto* action = new ProgressTo();
    action->initWithDuration(duration);
    action->m_to = to;
    action->autorelease();
    return action;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start value is read when the action starts, not in create, so the bar continues from
    // wherever it stands by then.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) m_from = timer->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target))
        timer->setPercentage(m_from + (m_to - m_from) * t);
}

// Only the goal is copied; the clone reads its own start value in startWithTarget.
ProgressTo* ProgressTo::clone() const { return create(m_duration, m_to); }

}  // namespace gx
