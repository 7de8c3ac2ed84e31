// Scroll view: touch handling, per-frame motion through two scroll axes, offset animation and
// the scissor clip around the container's drawing.
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/render/Renderer.h"

namespace gx {

// On success the new view is handed to autorelease, so a caller that wants to keep it must retain
// it or add it to a parent. A failed init releases it at once and gives nullptr.
ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView::~ScrollView() { releaseAndNull(m_listener); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    // A scroll view is placed by its corner unless told otherwise, like any layer.
    setAnchorPoint({0, 0});
    // The qualified call sets the view's own size; the override in this class forwards to the
    // container once there is one.
    Node::setContentSize(viewSize);
    setContainer(container);

    // Our own reference: the dispatcher's goes whenever listeners are removed by node or type.
    assignRetained(m_listener, EventListenerTouchOneByOne::create());
    m_listener->setSwallowTouches(true);
    m_listener->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    m_listener->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    m_listener->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    m_listener->onTouchCancelled = [this](Touch* t, Event*) { touchCancelled(t); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    Node::setContentSize(size);
    updateRange();
}

void ScrollView::setContentSize(const Size& size) {
    if (!m_container) {
        Node::setContentSize(size);  // only while the layer initialises, before the container exists
        return;
    }
    m_container->setContentSize(size);
    updateRange();
}

void ScrollView::setContainer(Node* container) {
    if (m_container) removeChild(m_container, true);
    m_container = container ? container : Node::create();
    m_container->setIgnoreAnchorPointForPosition(false);
    // With the anchor at the corner, the container's position is its lower-left corner and scaling
    // grows it up and to the right. The range worked out in updateRange relies on both.
    m_container->setAnchorPoint({0, 0});
    addChild(m_container);
    updateRange();
    m_x.placeAtRest(0);
    m_y.placeAtRest(m_y.maxOffset());  // the bottom, or the top of a short container
    // Forgets the last reported offset, so the delegate hears about the new container even if the
    // offset is unchanged.
    m_notified = false;
    applyOffset();
}

void ScrollView::setBounceable(bool bounceable) {
    m_x.setBounceable(bounceable);
    m_y.setBounceable(bounceable);
}

// Offsets are container positions, so scrolling towards the top makes y more negative. A view 300
// high over content 1000 high gives y from -700 (top showing) to 0 (bottom showing). Content only
// 200 high gives 100 to 100, which pins it to the top edge; narrow content is pinned to the left
// at 0.
void ScrollView::updateRange() {
    if (!m_container) return;
    Size view = getViewSize();
    float cw = m_container->getContentSize().width * m_container->getScaleX();
    float ch = m_container->getContentSize().height * m_container->getScaleY();
    m_x.setRange(std::min(0.0f, view.width - cw), 0.0f);
    m_y.setRange(view.height - ch, std::max(0.0f, view.height - ch));
    applyOffset();
}

void ScrollView::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    if (m_listener) m_listener->setEnabled(enabled);
    // Ends a drag in progress, since a held m_touch would make touchBegan refuse every later
    // touch.
    if (!enabled && m_touch) touchCancelled(m_touch);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, 0.15f);
        return;
    }
    // A running animation would overwrite the new offset on the next update.
    m_animating = false;
    m_x.setOffset(offset.x);
    m_y.setOffset(offset.y);
    applyOffset();
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    // Written as a negation so that NaN also takes the immediate path; update divides by this
    // duration.
    if (!(seconds > 0)) {
        setContentOffset(offset, false);
        return;
    }
    m_animFrom = getContentOffset();
    m_animTo = offset;
    // The animation moves the axes unclamped, so without bouncing the target itself has to lie in
    // range.
    if (!isBounceable()) {
        m_animTo = {std::clamp(offset.x, m_x.minOffset(), m_x.maxOffset()),
                    std::clamp(offset.y, m_y.minOffset(), m_y.maxOffset())};
    }
    m_animTime = 0;
    m_animDuration = seconds;
    m_animating = true;
}

Vec2 ScrollView::getContentOffset() const { return {m_x.offset(), m_y.offset()}; }

// A drag is left out explicitly because trackDrag gives a held axis a velocity, which isMoving
// would report.
bool ScrollView::isScrolling() const {
    return m_animating || (!m_dragging && (m_x.isMoving() || m_y.isMoving()));
}

void ScrollView::applyOffset() {
    if (!m_container) return;
    Vec2 offset = getContentOffset();
    m_container->setPosition(offset);
    if (m_notified && offset == m_lastNotified) return;
    m_notified = true;
    // Stored before the callback, so a delegate that sets the same offset again returns early
    // instead of recursing.
    m_lastNotified = offset;
    didScroll();
}

void ScrollView::didScroll() {
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

void ScrollView::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
}

void ScrollView::onExit() {
    if (m_touch) touchCancelled(m_touch);
    unscheduleUpdate();
    Layer::onExit();
}

void ScrollView::update(float dt) {
    if (m_animating) {
        m_animTime += dt;
        float t = std::min(1.0f, m_animTime / m_animDuration);
        // Fast first, then slowing: halfway through the time, 1 - 0.5 * 0.5 = 0.75 of the distance
        // is covered.
        float eased = 1 - (1 - t) * (1 - t);  // eases out
        m_x.setOffsetUnclamped(m_animFrom.x + (m_animTo.x - m_animFrom.x) * eased);
        m_y.setOffsetUnclamped(m_animFrom.y + (m_animTo.y - m_animFrom.y) * eased);
        if (t >= 1) {
            m_animating = false;
            // Lands exactly on the target and parks the axis, so a bouncing view left out of range
            // does not spring back until touched.
            m_x.setOffset(m_animTo.x);
            m_y.setOffset(m_animTo.y);
        }
    } else if (m_dragging) {
        m_x.trackDrag(dt);
        m_y.trackDrag(dt);
    } else {
        m_x.step(dt);
        m_y.step(dt);
    }
    applyOffset();
}

bool ScrollView::isTouchInside(Touch* touch) const {
    // A hidden ancestor hides this view too, so the whole parent chain must be visible.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    Vec2 p = convertToNodeSpace(touch->getLocation());
    Size view = getViewSize();
    return Rect(0, 0, view.width, view.height).containsPoint(p);
}

// Subtracting the converted origin cancels the translation and leaves only rotation and scale. In
// a view scaled by 2, a world move of 10 becomes 5.
Vec2 ScrollView::toLocalDelta(const Vec2& worldDelta) const {
    return convertToNodeSpace(worldDelta) - convertToNodeSpace(Vec2::zero());
}

bool ScrollView::touchBegan(Touch* touch) {
    if (!m_touchEnabled || m_touch || !isTouchInside(touch)) return false;
    m_touch = touch;
    m_dragging = true;
    m_touchMoved = false;
    // Otherwise update would keep following the animation and ignore the drag.
    m_animating = false;
    m_x.grab();
    m_y.grab();
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (touch != m_touch) return;
    Vec2 delta = toLocalDelta(touch->getDelta());
    if (scrollsX()) m_x.dragBy(delta.x);
    if (scrollsY()) m_y.dragBy(delta.y);
    // Measured from where the touch began, along the scrolling direction only, so sideways wobble
    // in a vertical view does not count. Once set, the flag stays until the next touch begins.
    Vec2 travel = toLocalDelta(touch->getLocation() - touch->getStartLocation());
    float distance = m_direction == Direction::Horizontal ? std::fabs(travel.x)
                     : m_direction == Direction::Vertical ? std::fabs(travel.y)
                                                          : travel.length();
    if (distance >= kTapSlop) m_touchMoved = true;
    applyOffset();
}

void ScrollView::touchEnded(Touch* touch) {
    if (touch != m_touch) return;
    // Release keeps the last drag velocity; with m_dragging cleared, the next update steps the
    // axes through inertia and spring.
    m_x.release();
    m_y.release();
    m_dragging = false;
    m_touch = nullptr;
    applyOffset();
}

void ScrollView::touchCancelled(Touch* touch) { touchEnded(touch); }

void ScrollView::visit(Renderer& renderer, const Mat4& parentTransform) {
    if (!isVisible()) return;
    if (!m_clipping) {
        Layer::visit(renderer, parentTransform);
        return;
    }
    Mat4 world = parentTransform * getNodeToParentTransform();
    Size view = getViewSize();
    Vec2 a = world.transformPoint({0, 0}), b = world.transformPoint({view.width, view.height});
    // All four corners are needed because a rotated view may have any of them outermost. The clip
    // is the upright box around them, so a rotated view clips more loosely than its own outline.
    Vec2 c = world.transformPoint({0, view.height}), d = world.transformPoint({view.width, 0});
    float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
    float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
    renderer.pushScissor(Rect(x0, y0, x1 - x0, y1 - y0));
    Layer::visit(renderer, parentTransform);
    renderer.popScissor();
}

}  // namespace gx
