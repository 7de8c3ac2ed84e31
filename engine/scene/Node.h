// The scene-graph node: transform, colour, z-ordered children, lifecycle callbacks, and the
// shortcuts into the Director's scheduler, action manager and event dispatcher.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Types.h"

namespace gx {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Touch;

// A node in the scene graph. Contract:
// - Children are retained by their parent; `removeFromParent` releases them (and, with clean-up,
//   stops their actions and timers).
// - Drawing order: children sorted by local z, equal z in insertion order; negative z children are
//   drawn before the node itself.
// - Lifecycle, when a subtree joins a running scene: onEnter (the node, then its children), later
//   onEnterTransitionDidFinish; when it leaves: onExitTransitionDidStart, then onExit. Overrides
//   must call the base version. A node's timers, actions and listeners run only while it runs.
// - Rotation is clockwise in degrees; positions are in the parent's space (design units).
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();

    // Transform.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
    }
    // When set, the position places the node's lower-left corner instead of its anchor point
    // (layers and scenes); rotation and scale still pivot about the anchor.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    // Visibility, opacity and colour. Displayed values multiply in the parent's displayed values
    // when the parent cascades them.
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled) { m_cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }

    // Identity.
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    // Any retained object the owner wants to hang on the node.
    void setUserObject(Ref* object) { assignRetained(m_userObject, object); }
    Ref* getUserObject() const { return m_userObject; }

    // Children.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // In insertion order, until drawing (or sortAllChildren) sorts them into drawing order.
    const std::vector<Node*>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts children into drawing order (local z, then insertion); done lazily before drawing.
    void sortAllChildren();

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    uint64_t getOrderOfArrival() const { return m_orderOfArrival; }

    // The scene this node is in (nullptr when not in one).
    Scene* getScene() const;

    // Geometry.
    // The node's own content rectangle transformed into the parent's space (axis-aligned).
    Rect getBoundingBox() const;
    // From the node's space to the parent's.
    Mat4 getNodeToParentTransform() const;
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // Lifecycle.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, timers and updates of this node and all its children.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // Drawing: `visit` draws the subtree in z order; `draw` draws this node alone.
    virtual void visit(Renderer& renderer, const Mat4& parentTransform);
    virtual void draw(Renderer& renderer, const Mat4& transform);

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Timers. `key` names the timer for unscheduling.
    void schedule(SchedulerFunc callback, float interval, const std::string& key);
    void schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(SchedulerFunc callback, const std::string& key) { schedule(std::move(callback), 0, key); }
    void scheduleOnce(SchedulerFunc callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Calls the virtual `update(dt)` once per frame (before all timers).
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    virtual void update(float dt);

    // Pauses / resumes this node's timers, actions and event listeners (not its children's).
    virtual void pause();
    virtual void resume();

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

    // Public so that subclasses and `createNode` can build nodes; prefer the `create` factories.
    Node();
    // Called by create(); subclasses return false to fail their factory.
    virtual bool init() { return true; }

protected:
    ~Node() override;

    // Number of event listeners bound to this node (the dispatcher keeps it).
    friend class EventDispatcher;
    int m_listenerCount = 0;

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    bool m_ignoreAnchorPointForPosition = false;
    bool m_visible = true;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    uint8_t m_opacity = 255;
    Color3B m_color;

    int m_tag = kInvalidTag;
    std::string m_name;
    Ref* m_userObject = nullptr;

    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
    bool m_reorderDirty = false;
    int m_localZOrder = 0;
    uint64_t m_orderOfArrival = 0;

    bool m_running = false;
    bool m_paused = false;  // pause() without resume() since
    bool m_transitionFinished = false;
};

// Shared body of the usual `create()` factories: new, init, autorelease (nullptr on failure).
template <typename T, typename... Args>
T* createNode(Args&&... args) {
    T* node = new T(std::forward<Args>(args)...);
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

}  // namespace gx
