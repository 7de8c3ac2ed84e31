// A scroll view: a clipped window onto a larger container node that the finger drags, with
// inertia, a bounce at the ends, a content offset that code can set, and touches on or off.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ScrollAxis.h"

namespace gx {

class EventListenerTouchOneByOne;
class ScrollView;
class Touch;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // The content offset changed (dragging, inertia, bounce, or code).
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
};

// Contract:
// - Two sizes: the view size (what shows) and the content size (the scrollable container).
//   setContentSize / getContentSize on a scroll view mean the container, as callers of a scroll
//   view expect; seen as a plain Node (layout helpers, bounding boxes, hit tests) the node's size
//   is the view size, so it is placed by what shows.
// - The content offset is the container's position inside the view: (0, 0) puts the container's
//   bottom-left at the view's bottom-left. After a drag it comes to rest within the range where
//   the container covers the view; a container smaller than the view rests at the view's
//   top-left.
// - Touches start a drag only inside the view and while touch is enabled; the view claims and
//   swallows them. Drawing is clipped to the view with the renderer's scissor.
class ScrollView : public Layer {
public:
    enum class Direction { None, Horizontal, Vertical, Both };

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);

    void setViewSize(const Size& size);
    Size getViewSize() const { return Node::getContentSize(); }
    // The scrollable extent (the container's content size).
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const {
        return m_container ? m_container->getContentSize() : Node::getContentSize();
    }
    Size getContainerSize() const { return getContentSize(); }
    Node* getContainer() const { return m_container; }
    // Replaces the container (retained as the view's child); nullptr makes an empty one.
    void setContainer(Node* container);

    virtual void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    void setBounceable(bool bounceable);
    bool isBounceable() const { return m_x.isBounceable(); }
    void setClippingToBounds(bool clipping) { m_clipping = clipping; }
    bool isClippingToBounds() const { return m_clipping; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }

    // Places the container at once, or moves it there in 0.15 s. Bouncing, the offset is kept as
    // given even beyond the range (a jump to the last cell shows it at the start of the view)
    // until the finger next moves the content; not bouncing, it is clamped into range.
    void setContentOffset(const Vec2& offset, bool animated = false);
    // Moves the container to `offset` over `seconds` (clamped the same way).
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const { return {m_x.minOffset(), m_y.minOffset()}; }
    Vec2 maxContainerOffset() const { return {m_x.maxOffset(), m_y.maxOffset()}; }

    bool isDragging() const { return m_dragging; }
    // The current touch has moved far enough to count as a scroll, not a tap.
    bool isTouchMoved() const { return m_touchMoved; }
    // The container is still moving by itself (inertia, bounce or an animated offset).
    bool isScrolling() const;

    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }

    // A touch that moves at least this far (design units) is a scroll.
    static constexpr float kTapSlop = 10.0f;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const Mat4& parentTransform) override;

protected:
    ScrollView() = default;
    ~ScrollView() override;

    // Touch steps; subclasses extend them (the table view finds touched cells).
    virtual bool touchBegan(Touch* touch);
    virtual void touchMoved(Touch* touch);
    virtual void touchEnded(Touch* touch);
    virtual void touchCancelled(Touch* touch);
    // Called after every change of the offset; tells the delegate.
    virtual void didScroll();
    // Recomputes the offset range from the view and container sizes.
    void updateRange();
    // True when every ancestor is visible and the world point lies inside the view.
    bool isTouchInside(Touch* touch) const;

private:
    void applyOffset();
    Vec2 toLocalDelta(const Vec2& worldDelta) const;
    bool scrollsX() const { return m_direction == Direction::Horizontal || m_direction == Direction::Both; }
    bool scrollsY() const { return m_direction == Direction::Vertical || m_direction == Direction::Both; }

    Node* m_container = nullptr;
    ScrollViewDelegate* m_delegate = nullptr;
    EventListenerTouchOneByOne* m_listener = nullptr;  // retained
    ScrollAxis m_x, m_y;
    Direction m_direction = Direction::Vertical;
    bool m_clipping = true;
    bool m_touchEnabled = true;
    bool m_dragging = false;
    bool m_touchMoved = false;
    Touch* m_touch = nullptr;  // the claimed touch (owned by the dispatcher)
    // Animated offset.
    bool m_animating = false;
    Vec2 m_animFrom, m_animTo;
    float m_animTime = 0, m_animDuration = 0;
    Vec2 m_lastNotified;
    bool m_notified = false;
};

}  // namespace gx
