// EventDispatcher: one flat listener list; each event takes an ordered snapshot, and removals
// only unregister until the outermost dispatch is over.
#include "engine/event/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace gx {

// Removing the listeners gives back the list's references through sweep(); the touches still down
// hold one reference each, owned by the map, which is given back here.
EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    for (auto& [id, t] : m_touches) t->release();
}

// The order number is taken anew even for a listener that still has its slot, so adding it again
// makes it the newest among its equals.
void EventDispatcher::addListener(EventListener* l) {
    l->m_registered = true;
    l->m_order = m_nextOrder++;
    // Removed earlier in this dispatch and not yet swept: it keeps its one slot and reference.
    if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) return;
    l->retain();
    m_listeners.push_back(l);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* l, Node* node) {
    if (!l || !node) return;
    if (l->m_registered) {
        gx::log("EventDispatcher: listener added twice; ignored");
        return;
    }
    l->m_node = node;
    l->m_fixedPriority = 0;
    // A listener on a node that is not running starts paused and gets no events until it is
    // resumed.
    l->m_paused = !node->isRunning();
    // Paired with the decrement in unregister(), so the node's count matches its registered
    // listeners.
    ++node->m_listenerCount;
    addListener(l);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* l, int priority) {
    if (!l) return;
    if (l->m_registered) {
        gx::log("EventDispatcher: listener added twice; ignored");
        return;
    }
    l->m_node = nullptr;
    // Priority 0 is stored as 1, so a fixed listener falls clearly before (negative) or after
    // (positive) the scene-graph listeners.
    l->m_fixedPriority = priority == 0 ? 1 : priority;
    l->m_paused = false;
    addListener(l);
}

// Leaves m_listeners untouched, so callers can run it inside a loop over that list and a dispatch
// can go on. The early return makes a second call harmless; without it the node's count would drop
// twice.
void EventDispatcher::unregister(EventListener* l) {
    if (!l->m_registered) return;
    l->m_registered = false;
    if (l->m_node) {
        --l->m_node->m_listenerCount;
        l->m_node = nullptr;
    }
    m_needsSweep = true;
}

void EventDispatcher::removeEventListener(EventListener* l) {
    if (!l) return;
    // The pointer is only compared until a match is found, so a listener that is not in the list
    // is never read.
    for (EventListener* x : m_listeners)
        if (x == l) unregister(x);
    sweep();
}

namespace {
// The root counts as within itself. Otherwise the parent chain is climbed from the node, which
// costs its depth and not the size of the root's subtree. A null root matches no real node.
bool isWithin(const Node* node, const Node* root, bool recursive) {
    if (node == root) return true;
    if (!recursive) return false;
    for (const Node* p = node ? node->getParent() : nullptr; p; p = p->getParent())
        if (p == root) return true;
    return false;
}
}  // namespace

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    for (EventListener* l : m_listeners)
        if (l->m_registered && l->m_node && isWithin(l->m_node, node, recursive)) unregister(l);
    sweep();
}

// Takes node and fixed-priority listeners alike.
void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    for (EventListener* l : m_listeners)
        if (l->m_type == type) unregister(l);
    sweep();
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* l : m_listeners) unregister(l);
    sweep();
}

void EventDispatcher::setPriority(EventListener* l, int priority) {
    // Node listeners are ordered by drawing, so a priority is ignored for them. A change made by a
    // handler shows from the next event on, as the current snapshot is already sorted.
    if (!l || !l->m_registered || l->m_node) return;
    l->m_fixedPriority = priority == 0 ? 1 : priority;
}

// Sets a flag that is read just before each call, so a pause made by a handler already holds for
// listeners later in the same event.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : m_listeners)
        if (l->m_registered && l->m_node && isWithin(l->m_node, node, recursive)) l->m_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : m_listeners)
        if (l->m_registered && l->m_node && isWithin(l->m_node, node, recursive)) l->m_paused = false;
}

// Counts registered listeners only; those removed during a dispatch may still be in the list,
// waiting for the sweep.
size_t EventDispatcher::getListenerCount() const {
    return static_cast<size_t>(std::count_if(m_listeners.begin(), m_listeners.end(),
                                             [](const EventListener* l) { return l->m_registered; }));
}

bool EventDispatcher::hasListener(const EventListener* l) const {
    return std::any_of(m_listeners.begin(), m_listeners.end(),
                       [&](const EventListener* x) { return x == l && x->m_registered; });
}

// Does nothing while a dispatch is running; the outermost one calls it again at its end.
void EventDispatcher::sweep() {
    if (m_dispatching || !m_needsSweep) return;
    m_needsSweep = false;
    std::vector<EventListener*> dead;
    for (EventListener* l : m_listeners)
        if (!l->m_registered) dead.push_back(l);
    std::erase_if(m_listeners, [](const EventListener* l) { return !l->m_registered; });
    // Released only after the list is in order, because a release may delete the listener along
    // with whatever its callbacks hold, and that may call back into the dispatcher.
    for (EventListener* l : dead) l->release();
}

namespace {
// Numbers every node of the running scene in drawing order (sorting children as drawing does)
// and keeps the numbers of the nodes that hold listeners. A touch is dispatched for every finger
// move, so only the few listener nodes are recorded: `order` pairs them with their numbers.
void numberInDrawOrder(Node* node, std::vector<std::pair<const Node*, int>>& order, int& next) {
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    // Children with negative z are drawn before their parent, and the sort above has put them in
    // front. With children at z -1, 0 and 2 and no grandchildren, the first gets 0, the node 1 and
    // the others 2 and 3.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i], order, next);
    for (auto& entry : order)
        if (entry.first == node) entry.second = next;
    ++next;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], order, next);
}
}  // namespace

// Builds the calling order for one event: negative fixed priorities ascending, then node listeners
// from the top-most down, then positive priorities ascending. For example -10, -1, the node drawn
// 7th, the node drawn 3rd, 1, 5. Equal fixed priorities go oldest first.
std::vector<EventListener*> EventDispatcher::orderedListeners(EventListener::Type type) {
    std::vector<EventListener*> fixedLow, graph, fixedHigh;
    for (EventListener* l : m_listeners) {
        if (!l->m_registered || l->m_type != type) continue;
        if (l->m_node) graph.push_back(l);
        else if (l->m_fixedPriority < 0) fixedLow.push_back(l);
        else fixedHigh.push_back(l);
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->m_fixedPriority != b->m_fixedPriority) return a->m_fixedPriority < b->m_fixedPriority;
        return a->m_order < b->m_order;
    };
    std::stable_sort(fixedLow.begin(), fixedLow.end(), byPriority);
    std::stable_sort(fixedHigh.begin(), fixedHigh.end(), byPriority);
    if (!graph.empty()) {
        std::vector<std::pair<const Node*, int>> order;  // -1: not in the running scene
        for (const EventListener* l : graph) {
            bool known = false;
            // Several listeners on one node share a single entry, which keeps the search made for
            // every scene node short.
            for (const auto& entry : order) known = known || entry.first == l->m_node;
            if (!known) order.push_back({l->m_node, -1});
        }
        int next = 0;
        // With no running scene all ranks stay -1 and the newest listener goes first. Otherwise
        // nodes outside the scene rank below every drawn one.
        if (Scene* scene = Director::getInstance().getRunningScene()) numberInDrawOrder(scene, order, next);
        auto rank = [&](const EventListener* l) {
            for (const auto& entry : order)
                if (entry.first == l->m_node) return entry.second;
            return -1;
        };
        // Top-most drawn first; among listeners of one node, the newest first.
        std::stable_sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
            int ra = rank(a), rb = rank(b);
            if (ra != rb) return ra > rb;
            return a->m_order > b->m_order;
        });
    }
    std::vector<EventListener*> all;
    all.reserve(fixedLow.size() + graph.size() + fixedHigh.size());
    all.insert(all.end(), fixedLow.begin(), fixedLow.end());
    all.insert(all.end(), graph.begin(), graph.end());
    all.insert(all.end(), fixedHigh.begin(), fixedHigh.end());
    return all;
}

namespace {
// Asked right before each call and not when the snapshot is taken, since an earlier handler may
// have removed, disabled or paused this listener.
bool callable(const EventListener* l) { return l->isRegistered() && l->isEnabled() && !l->isPaused(); }

// Keeps a listener's node alive while its callback runs; the listener itself is held by the
// dispatch's retained snapshot.
struct CallGuard {
    Node* node;
    explicit CallGuard(EventListener* l) : node(l->getAssociatedNode()) {
        if (node) node->retain();
    }
    ~CallGuard() {
        if (node) node->release();
    }
};
}  // namespace

// Follows one finger from Began to Ended or Cancelled under its id. A Began dropped while the
// dispatcher is disabled leaves no entry, so the later moves of that finger are dropped too.
void EventDispatcher::dispatchTouch(TouchPhase phase, const Vec2& point, int touchId) {
    if (!m_enabled) return;
    Touch* touch = nullptr;
    auto it = m_touches.find(touchId);
    if (phase == TouchPhase::Began) {
        if (it != m_touches.end()) {
            // A new press on an id still down: end the old one as cancelled first.
            dispatchTouch(TouchPhase::Cancelled, it->second->getLocation(), touchId);
            it = m_touches.find(touchId);
        }
        // The reference that comes with new belongs to m_touches until the touch ends or the
        // dispatcher is destroyed.
        touch = new Touch(touchId);
        touch->begin(point);
        m_touches[touchId] = touch;
    } else {
        if (it == m_touches.end()) return;  // moves or ends of a touch never begun
        touch = it->second;
        touch->moveTo(point);
    }
    // A handler may start another dispatch that ends this very touch and drops the map's
    // reference; this one keeps the object valid to the end of the method.
    touch->retain();
    EventTouch event(phase, touch);
    dispatchTouchEvent(event);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // Looked up again because handlers may have changed the map, and compared by object so
        // that a newer touch under the same id is not erased.
        auto found = m_touches.find(touchId);
        if (found != m_touches.end() && found->second == touch) {
            m_touches.erase(found);
            touch->release();
        }
        // Clears the claim from all listeners, including those the walk never reached because an
        // earlier one swallowed the event or because they were paused. A claim left behind would
        // refer to a touch that is gone.
        for (EventListener* l : m_listeners)
            if (l->m_type == EventListener::Type::TouchOneByOne)
                std::erase(static_cast<EventListenerTouchOneByOne*>(l)->m_claimed, touch);
    }
    touch->release();
}

void EventDispatcher::dispatchTouchEvent(EventTouch& event) {
    // A counter and not a flag: a handler may dispatch again, and the list must not be swept until
    // the outermost dispatch has finished.
    ++m_dispatching;
    std::vector<EventListener*> listeners = orderedListeners(EventListener::Type::TouchOneByOne);
    for (EventListener* l : listeners) l->retain();
    Touch* touch = event.getTouch();
    for (EventListener* base : listeners) {
        if (!callable(base)) continue;
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        CallGuard guard(l);
        event.setCurrentTarget(l->m_node);
        bool claimedHere = false;
        if (event.getPhase() == TouchPhase::Began) {
            auto began = l->onTouchBegan;  // copies: a handler may replace itself
            // A claim needs a true answer from the handler and a listener that is still registered
            // after the call, so one that removes itself in its own handler claims nothing.
            if (began && began(touch, &event) && l->isRegistered()) {
                l->m_claimed.push_back(touch);
                claimedHere = true;
            }
        } else {
            // Later phases go only to listeners that claimed the touch at Began; without a claim
            // the listener is passed over and cannot swallow.
            auto c = std::find(l->m_claimed.begin(), l->m_claimed.end(), touch);
            if (c == l->m_claimed.end()) continue;
            claimedHere = true;
            std::function<void(Touch*, Event*)> handler;
            switch (event.getPhase()) {
                case TouchPhase::Moved:
                    handler = l->onTouchMoved;
                    break;
                case TouchPhase::Ended:
                    handler = l->onTouchEnded;
                    break;
                case TouchPhase::Cancelled:
                    handler = l->onTouchCancelled;
                    break;
                case TouchPhase::Began:
                    break;
            }
            if (handler) handler(touch, &event);
        }
        // A swallowing listener ends the walk once it has the claim. If the upper of two buttons
        // claims and swallows, the lower one never sees Began, has no claim and so gets no moves
        // either. Without swallowing both can claim the same touch.
        if (event.isStopped() || (claimedHere && l->m_swallow)) break;
    }
    for (EventListener* l : listeners) l->release();
    --m_dispatching;
    // Comes after the decrement, since sweep() returns at once while the counter is above 0.
    sweep();
}

// Keys have no claims: each callable listener gets the event in order until one stops it, and
// press and release are dispatched independently.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!m_enabled) return;
    ++m_dispatching;
    std::vector<EventListener*> listeners = orderedListeners(EventListener::Type::Keyboard);
    for (EventListener* l : listeners) l->retain();
    EventKeyboard event(key, pressed);
    for (EventListener* base : listeners) {
        if (!callable(base)) continue;
        auto* l = static_cast<EventListenerKeyboard*>(base);
        CallGuard guard(l);
        event.setCurrentTarget(l->getAssociatedNode());
        auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (handler) {
            auto f = handler;  // the handler may replace itself
            f(key, &event);
        }
        if (event.isStopped()) break;
    }
    for (EventListener* l : listeners) l->release();
    --m_dispatching;
    sweep();
}

}  // namespace gx
