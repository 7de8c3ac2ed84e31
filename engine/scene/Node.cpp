// Node: transform maths, child list upkeep, lifecycle propagation and the engine shortcuts.
// Lifecycle calls walk retained copies of the child list so callbacks may edit it.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace gx {
namespace {
// Keeps a tree of reference-counted nodes and passes transforms, lifecycle calls and drawing down
// it. A parent holds one reference on each child, while the child's m_parent is a plain back
// pointer that is cleared on removal or when the parent dies. Whether a node is running decides if
// an added child is entered at once and, together with its paused flag, if new timers and actions
// start paused. This counter is shared by the nodes and only grows; it orders siblings of equal z,
// and visit sorts them when needed.
uint64_t g_nextArrival = 1;
}

Node* Node::create() { return createNode<Node>(); }

Node::Node() = default;

Node::~Node() {
    Director& director = Director::getInstance();
    // Timers and actions are registered under this address, so they must go before it becomes
    // invalid.
    director.getScheduler()->unscheduleAllForTarget(this);
    director.getActionManager()->purgeTarget(this);
    if (m_listenerCount > 0) director.getEventDispatcher()->removeEventListenersForTarget(this);
    for (Node* child : m_children) {
        // A child that someone else still holds outlives this node and must not point back at it.
        // No exit callbacks are sent from here.
        child->m_parent = nullptr;
        child->release();
    }
    releaseAndNull(m_userObject);
}

// --- transform ---------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) { m_position = p; }
void Node::setAnchorPoint(const Vec2& a) { m_anchorPoint = a; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { m_ignoreAnchorPointForPosition = ignore; }
void Node::setContentSize(const Size& s) { m_contentSize = s; }
void Node::setScale(float s) { m_scaleX = m_scaleY = s; }
void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}
void Node::setScaleX(float sx) { m_scaleX = sx; }
void Node::setScaleY(float sy) { m_scaleY = sy; }
void Node::setRotation(float degrees) { m_rotation = degrees; }
void Node::setVisible(bool v) { m_visible = v; }
void Node::setOpacity(uint8_t o) { m_opacity = o; }
void Node::setColor(const Color3B& c) { m_color = c; }

// Worked out on each call by climbing until a parent does not cascade. The division truncates: 128
// under a parent showing 128 gives 128 * 128 / 255 = 64.
uint8_t Node::getDisplayedOpacity() const {
    if (m_parent && m_parent->m_cascadeOpacity)
        return static_cast<uint8_t>(m_opacity * m_parent->getDisplayedOpacity() / 255);
    return m_opacity;
}

Color3B Node::getDisplayedColor() const {
    if (m_parent && m_parent->m_cascadeColor) {
        Color3B p = m_parent->getDisplayedColor();
        return {static_cast<uint8_t>(m_color.r * p.r / 255), static_cast<uint8_t>(m_color.g * p.g / 255),
                static_cast<uint8_t>(m_color.b * p.b / 255)};
    }
    return m_color;
}

Mat4 Node::getNodeToParentTransform() const {
    Vec2 ap = getAnchorPointInPoints();
    Vec2 origin = m_position;
    // Adding the anchor offset back puts the unscaled, unrotated lower-left corner at m_position,
    // yet the anchor stays the pivot. With ap (50, 25), position (10, 10) and scale 2, origin is
    // (60, 35) and the corner moves to (-40, -15).
    if (m_ignoreAnchorPointForPosition) origin += ap;
    // T(origin) * R * S * T(-anchor), written out for the 2D affine case.
    Mat4 t;
    float c = 1, s = 0;
    if (m_rotation != 0) {
        // Positive degrees turn clockwise with y up: at 90 degrees the point (1, 0) goes to (0,
        // -1).
        float rad = m_rotation * 3.14159265358979f / 180.f;
        c = std::cos(rad);
        s = std::sin(rad);
    }
    // Columns of R*S: (c*sx, -s*sx), (s*sy, c*sy).
    t.m[0] = c * m_scaleX;
    t.m[1] = -s * m_scaleX;
    t.m[4] = s * m_scaleY;
    t.m[5] = c * m_scaleY;
    // Picks the translation that makes the anchor point land exactly on origin, whatever the
    // rotation and scale.
    t.m[12] = origin.x - (t.m[0] * ap.x + t.m[4] * ap.y);
    t.m[13] = origin.y - (t.m[1] * ap.x + t.m[5] * ap.y);
    return t;
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 t = getNodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent)
        t = Mat4::affineProduct(p->getNodeToParentTransform(), t);
    return t;
}

// Rebuilds and inverts the whole parent chain on each call, so fetch the matrix once when
// converting many points.
Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverseAffine(); }

Vec2 Node::convertToNodeSpace(const Vec2& w) const { return getWorldToNodeTransform().transformPoint(w); }
Vec2 Node::convertToWorldSpace(const Vec2& n) const { return getNodeToWorldTransform().transformPoint(n); }
// The AR forms measure from the anchor point instead of the lower-left corner. With the anchor at
// (50, 25), node-space point (60, 25) becomes (10, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& w) const {
    return convertToNodeSpace(w) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& n) const {
    return convertToWorldSpace(n + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* t) const { return convertToNodeSpace(t->getLocation()); }
Vec2 Node::convertTouchToNodeSpaceAR(const Touch* t) const { return convertToNodeSpaceAR(t->getLocation()); }

// The box is in the parent's coordinates and ignores children. All four corners are compared
// because rotation or a negative scale can make any of them the lowest; a 100x50 node turned by 90
// degrees gives a box 50 wide and 100 high.
Rect Node::getBoundingBox() const {
    Mat4 t = getNodeToParentTransform();
    Vec2 corners[4] = {t.transformPoint({0, 0}), t.transformPoint({m_contentSize.width, 0}),
                       t.transformPoint({0, m_contentSize.height}),
                       t.transformPoint({m_contentSize.width, m_contentSize.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// --- children ----------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->m_localZOrder : 0); }

void Node::addChild(Node* child, int z) {
    if (!child) {
        gx::log("Node::addChild: null child ignored");
        return;
    }
    // A child is not moved between parents: it has to be removed from the old one first.
    if (child->m_parent) {
        gx::log("Node::addChild: child already has a parent; ignored");
        return;
    }
    // Starts at this node, so adding a node to itself is refused too. A cycle would make the
    // recursive walks and the climb to the root endless.
    for (const Node* n = this; n; n = n->m_parent)
        if (n == child) {
            gx::log("Node::addChild: a node cannot become its own descendant; ignored");
            return;
        }
    insertChild(child, z);
    // A child added to a running parent catches up on the callbacks it missed. While the parent's
    // transition is unfinished, the second call is held back and arrives later with the parent's
    // own.
    if (m_running) {
        child->onEnter();
        if (m_transitionFinished) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int z, int tag) {
    // Set only when the child is free, so a refused add does not change the tag of a child that
    // belongs elsewhere.
    if (child && !child->m_parent) child->setTag(tag);
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (child && !child->m_parent) child->setName(name);
    addChild(child, z);
}

void Node::insertChild(Node* child, int z) {
    child->retain();
    child->m_parent = this;
    child->m_localZOrder = z;
    child->m_orderOfArrival = g_nextArrival++;
    m_children.push_back(child);
    m_reorderDirty = true;
}

// Looks at direct children only. With duplicate tags the first in the current list order wins, and
// sorting can change which one that is.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : m_children)
        if (c->m_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : m_children)
        if (c->m_name == name) return c;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    detachChild(child, static_cast<size_t>(it - m_children.begin()), cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // Keep the child alive through its exit callbacks even if they drop references.
    child->retain();
    // The child is still in the list with its parent set during these calls, so its callbacks can
    // reach the parent.
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its timers and actions, paused by onExit, and they go on
    // when it is added again.
    if (cleanup) child->cleanup();
    // Exit callbacks may have edited the child list; find the child again.
    if (index >= m_children.size() || m_children[index] != child) {
        auto it = std::find(m_children.begin(), m_children.end(), child);
        index = it == m_children.end() ? m_children.size() : static_cast<size_t>(it - m_children.begin());
    }
    // If the child is no longer listed, a callback has already removed it and dropped the parent's
    // reference, so only the local one is left to release.
    if (index < m_children.size()) {
        m_children.erase(m_children.begin() + static_cast<long>(index));
        child->m_parent = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }
void Node::removeChildByName(const std::string& name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

// Goes from the back so that erasing shifts nothing, and tests the live list each time because
// callbacks may change it.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!m_children.empty()) detachChild(m_children.back(), m_children.size() - 1, cleanup);
}

// The parent's reference may be the last one, so the node can be gone when this returns.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->m_parent != this) return;
    child->m_localZOrder = z;
    // A new arrival number puts the child after siblings of the same z even when z itself does not
    // change.
    child->m_orderOfArrival = g_nextArrival++;
    m_reorderDirty = true;
}

// Without a parent the value is just stored, and addChild(child) uses it later.
void Node::setLocalZOrder(int z) {
    if (m_parent) m_parent->reorderChild(this, z);
    else m_localZOrder = z;
}

void Node::sortAllChildren() {
    if (!m_reorderDirty) return;
    // std::sort is not stable, but arrival numbers differ, so siblings of equal z still get a
    // fixed order.
    std::sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_localZOrder != b->m_localZOrder) return a->m_localZOrder < b->m_localZOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_reorderDirty = false;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->m_parent) n = n->m_parent;
    // Null when the topmost node is not a Scene, as in a tree that has not been added to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- lifecycle ---------------------------------------------------------------------------------

namespace {
// Lifecycle calls walk a retained copy so callbacks may add or remove children. Most nodes have
// a few children: their copy stays on the stack, and a scene entering or leaving allocates
// nothing for it.
template <typename F>
void forEachChildSafely(const std::vector<Node*>& children, F f) {
    constexpr size_t kOnStack = 16;
    Node* onStack[kOnStack];
    std::vector<Node*> onHeap;
    Node** copy = onStack;
    const size_t n = children.size();
    if (n > kOnStack) {
        onHeap = children;
        copy = onHeap.data();
    } else {
        std::copy(children.begin(), children.end(), onStack);
    }
    // The whole copy is retained before the first callback, because a callback for one child may
    // remove a later sibling. Children added during the walk are not in the copy; addChild sends
    // them their own enter calls.
    for (size_t i = 0; i < n; ++i) copy[i]->retain();
    for (size_t i = 0; i < n; ++i) f(copy[i]);
    for (size_t i = 0; i < n; ++i) copy[i]->release();
}
}  // namespace

void Node::onEnter() {
    m_transitionFinished = false;
    // Set before the children enter, so a child added by one of their callbacks is entered by
    // addChild.
    m_running = true;
    resume();
    // The test skips children removed since the copy was taken and those that have already
    // entered.
    forEachChildSafely(m_children, [this](Node* c) {
        if (c->m_parent == this && !c->m_running) c->onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    // Set before the walk for the same reason: addChild then sends the finish call to children
    // added meanwhile.
    m_transitionFinished = true;
    forEachChildSafely(m_children, [this](Node* c) {
        if (c->m_parent == this && c->m_running) c->onEnterTransitionDidFinish();
    });
}

void Node::onExitTransitionDidStart() {
    forEachChildSafely(m_children, [this](Node* c) {
        if (c->m_parent == this) c->onExitTransitionDidStart();
    });
}

void Node::onExit() {
    // Children leave first, while this node still counts as running; it pauses and clears the flag
    // after them.
    forEachChildSafely(m_children, [this](Node* c) {
        if (c->m_parent == this && c->m_running) c->onExit();
    });
    pause();
    m_running = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // There is no parent test here, so a child removed during the walk is still cleaned. Event
    // listeners and the child list stay as they are.
    forEachChildSafely(m_children, [](Node* c) { c->cleanup(); });
}

// --- drawing -----------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const Mat4& parentTransform) {
    // Hides the whole subtree, but timers and actions keep running.
    if (!m_visible) return;
    Mat4 transform = Mat4::affineProduct(parentTransform, getNodeToParentTransform());
    sortAllChildren();
    // One index serves both loops, which relies on the sort just done. With z values -1, 0 and 2,
    // the first child is drawn behind this node and the other two in front.
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i)
        m_children[i]->visit(renderer, transform);
    draw(renderer, transform);
    for (; i < m_children.size(); ++i) m_children[i]->visit(renderer, transform);
}

void Node::draw(Renderer&, const Mat4&) {}

// --- actions, timers, pausing ------------------------------------------------------------------

Scheduler* Node::getScheduler() const { return Director::getInstance().getScheduler(); }
ActionManager* Node::getActionManager() const { return Director::getInstance().getActionManager(); }
EventDispatcher* Node::getEventDispatcher() const { return Director::getInstance().getEventDispatcher(); }

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node outside the running scene starts paused, and resume(), called by
    // onEnter, sets it going. The timer calls below follow the same rule.
    getActionManager()->addAction(action, this, !m_running || m_paused);
    return action;
}
void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { getActionManager()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return getActionManager()->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::schedule(SchedulerFunc callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0, key);
}
void Node::schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !m_running || m_paused, key);
}
void Node::scheduleOnce(SchedulerFunc callback, float delay, const std::string& key) {
    // Zero repeats and a zero interval leave the delay as the only wait.
    getScheduler()->schedule(std::move(callback), this, 0, 0, delay, !m_running || m_paused, key);
}
void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, const_cast<Node*>(this));
}
void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }
void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a bare pointer to this node, so the entry must be removed before the node
    // is destroyed.
    getScheduler()->scheduleUpdate(this, priority, !m_running || m_paused, [this](float dt) { update(dt); });
}
void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdate(this); }
void Node::unscheduleAllCallbacks() { getScheduler()->unscheduleAllForTarget(this); }
void Node::update(float) {}

void Node::pause() {
    // Every node leaving the scene pauses, and most have no timer or action: those keep their
    // paused state here and hand it over with their first one (runAction, schedule), so that the
    // managers only record the nodes they hold.
    m_paused = true;
    if (getScheduler()->hasTarget(this)) getScheduler()->pauseTarget(this);
    if (getActionManager()->hasTarget(this)) getActionManager()->pauseTarget(this);
    getEventDispatcher()->pauseEventListenersForTarget(this, false);
}

void Node::resume() {
    // Outside a running scene this does not make new timers or actions start active, since those
    // calls also test m_running.
    m_paused = false;
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
    getEventDispatcher()->resumeEventListenersForTarget(this, false);
}

}  // namespace gx
