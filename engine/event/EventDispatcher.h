// Routes touches and keys to listeners. Order: fixed priorities below 0 (lowest first), then
// node-bound listeners from the top-most drawn node down, then fixed priorities above 0.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/event/Event.h"
#include "engine/event/EventListener.h"

namespace gx {

class Node;

// Listeners may add or remove listeners, and add, remove or destroy nodes, while being called:
// a removed listener is not called again, an added one only from the next event. Listeners of
// nodes that are not running are paused. A node-bound listener is dropped with its node.
class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Binds `listener` to `node`; drawn order decides who goes first. The dispatcher retains it.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // A listener not bound to a node; priority 0 is reserved and becomes 1.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();
    void setPriority(EventListener* listener, int fixedPriority);

    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    // Turns all dispatching off (scene transitions do this).
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Input entry points: a touch at `point` in design units; a key press or release.
    void dispatchTouch(TouchPhase phase, const Vec2& point, int touchId = 0);
    void dispatchKey(KeyCode key, bool pressed);

    size_t getListenerCount() const;
    bool hasListener(const EventListener* listener) const;

private:
    void addListener(EventListener* listener);
    // Registered, callable listeners of `type` in dispatch order.
    std::vector<EventListener*> orderedListeners(EventListener::Type type);
    void dispatchTouchEvent(EventTouch& event);
    void unregister(EventListener* listener);
    void sweep();

    std::vector<EventListener*> m_listeners;
    std::map<int, Touch*> m_touches;
    uint64_t m_nextOrder = 1;
    int m_dispatching = 0;
    bool m_needsSweep = false;
    bool m_enabled = true;
};

}  // namespace gx
