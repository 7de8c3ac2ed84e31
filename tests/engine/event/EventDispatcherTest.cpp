// Touch and key routing: claiming and swallowing, fixed and scene-graph priorities, pausing a
// subtree, listeners dropped with their node, and edits made from inside a listener.
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Layer.h"

namespace gx::test {
namespace {

// Listeners are registered with the Director's dispatcher and raw touches or keys are sent
// straight to it, so no window or input device takes part. Recorders append to the shared log, and
// the order of its entries is the order in which the dispatcher called them. Tests with several
// steps clear the log in between, so each comparison covers one step. Scene-graph listeners need
// runScene first, because a node outside a running scene has its listeners paused.
class EventTest : public EngineTest {
protected:
    EventDispatcher& dispatcher() { return *Director::getInstance().getEventDispatcher(); }

    // A touch listener that records "name:phase" and claims touches when `claim` is set.
    EventListenerTouchOneByOne* recorder(const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name and the claim are captured by value because the callback outlives this call.
        // The returned value decides whether the later phases of the touch reach this listener.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        return l;
    }
    // One full touch: a listener that claims the first phase logs three entries, one that does not
    // logs a single entry.
    void tap() {
        dispatcher().dispatchTouch(TouchPhase::Began, {10, 10});
        dispatcher().dispatchTouch(TouchPhase::Moved, {12, 10});
        dispatcher().dispatchTouch(TouchPhase::Ended, {12, 10});
    }
    std::vector<std::string> log;
};

// Three rounds with the same two nodes, where only the top listener changes: claiming, claiming
// with swallowing, and swallowing without a claim.
TEST_F(EventTest, ClaimingListenersFollowTheTouchAndSwallowingStopsTheRest) {
    Scene* scene = runScene();
    Node* bottom = Node::create();
    Node* top = Node::create();
    scene->addChild(bottom, 1);
    scene->addChild(top, 2);
    // bottom is added first, yet top is expected first: the higher z is drawn later and is asked
    // earlier.
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("bottom", true, false), bottom);
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("top", true, false), top);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "bottom:began", "top:moved", "bottom:moved",
                                             "top:ended", "bottom:ended"}));
    log.clear();
    dispatcher().removeEventListenersForTarget(top);
    // Once this listener claims and swallows, bottom never sees the start of the touch, so it gets
    // no move or end either.
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("top", true, true), top);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "top:moved", "top:ended"}));
    log.clear();
    // A swallowing listener that does not claim lets the touch through.
    dispatcher().removeEventListenersForTarget(top);
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("top", false, true), top);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "bottom:began", "bottom:moved", "bottom:ended"}));
}

// The listeners are added in mixed order and none claims, so one Began reaches all six and shows
// the whole order. Negative fixed priorities come first, lowest leading (-128, then -1), then the
// scene graph from the last drawn node to the first, then positive priorities.
TEST_F(EventTest, FixedPrioritiesWrapTheSceneGraphAndDrawOrderDecidesWithin) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    Node* under = Node::create();  // negative z: drawn before its parent
    Node* over = Node::create();
    scene->addChild(parent);
    parent->addChild(under, -1);
    parent->addChild(over, 1);
    dispatcher().addEventListenerWithFixedPriority(recorder("fixed+5", false, false), 5);
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("under", false, false), under);
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("parent", false, false), parent);
    dispatcher().addEventListenerWithFixedPriority(recorder("fixed-128", false, false), -128);
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("over", false, false), over);
    dispatcher().addEventListenerWithFixedPriority(recorder("fixed-1", false, false), -1);
    dispatcher().dispatchTouch(TouchPhase::Began, {0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-128:began", "fixed-1:began", "over:began", "parent:began",
                                             "under:began", "fixed+5:began"}));
}

TEST_F(EventTest, PausingATargetWithOrWithoutItsChildren) {
    Scene* scene = runScene();
    Node* board = Node::create();
    Node* piece = Node::create();
    scene->addChild(board);
    board->addChild(piece);
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("board", false, false), board);
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("piece", false, false), piece);
    // Without the second argument only the board's own listener is paused; its child still hears
    // the touch.
    dispatcher().pauseEventListenersForTarget(board);
    dispatcher().dispatchTouch(TouchPhase::Began, {0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"piece:began"}));
    log.clear();
    // With true the pause goes down the subtree, so piece falls silent as well.
    dispatcher().pauseEventListenersForTarget(board, true);
    dispatcher().dispatchTouch(TouchPhase::Began, {0, 0});
    EXPECT_TRUE(log.empty());
    // Resuming has to cover the children too, or piece would stay paused. It answers before board
    // because a child is drawn over its parent.
    dispatcher().resumeEventListenersForTarget(board, true);
    dispatcher().dispatchTouch(TouchPhase::Began, {0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"piece:began", "board:began"}));
}

TEST_F(EventTest, ListenersOfRemovedNodesAreSilentAndGoWithTheNode) {
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("n", true, true), n);
    // A listener on a node that is not in a running scene waits paused.
    Node* later = Node::create();
    later->retain();  // outlives the pool drain below
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("later", true, true), later);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"n:began", "n:moved", "n:ended"}));
    log.clear();
    n->removeFromParent();
    AutoreleasePool::getInstance().clear();  // n is gone now
    // Entering the running scene wakes the listener that was waiting on this node.
    scene->addChild(later);
    // The scene holds the node from here on, so the test can give up its own reference.
    later->release();
    // The one left belongs to later; the listener of n went with its node.
    EXPECT_EQ(dispatcher().getListenerCount(), 1u);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"later:began", "later:moved", "later:ended"}));
}

// The first tap makes the edits from inside a callback, and the second shows what they left
// behind.
TEST_F(EventTest, AListenerMayRemoveItselfItsNodeOrOtherListenersWhileCalled) {
    Scene* scene = runScene();
    Node* dialog = Layer::create();
    Node* below = Node::create();
    scene->addChild(below, 1);
    scene->addChild(dialog, 2);
    auto* other = recorder("other", true, false);
    // A positive fixed priority puts this one after the scene graph, and closer swallows the first
    // tap. Only its silence in the second tap shows that it was really removed.
    dispatcher().addEventListenerWithFixedPriority(other, 10);
    auto* closer = EventListenerTouchOneByOne::create();
    closer->setSwallowTouches(true);
    closer->onTouchBegan = [](Touch*, Event*) { return true; };
    closer->onTouchEnded = [&, dialog](Touch*, Event*) {
        log.push_back("closer:ended");
        dispatcher().removeEventListener(other);
        // A listener added during a touch has missed the start of it, so it logs nothing until the
        // next tap.
        dispatcher().addEventListenerWithSceneGraphPriority(recorder("added", true, false), below);
        dialog->removeFromParent();  // destroys the dialog and its listeners mid-call
        // This line uses the callback's captures after the dialog is gone, so the dispatcher must
        // keep the running listener alive until it returns.
        log.push_back("still safe");
    };
    dispatcher().addEventListenerWithSceneGraphPriority(closer, dialog);
    tap();
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(log, (std::vector<std::string>{"closer:ended", "still safe"}));
    // Only below is left under the scene.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    log.clear();
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"added:began", "added:moved", "added:ended"}));
}

// Each call takes the listener out and puts it back at the same priority. If the new registration
// joined the event in progress, one touch would call it again.
TEST_F(EventTest, AListenerRemovedAndAddedBackWhileCalledIsCalledOncePerEvent) {
    runScene();
    auto* l = EventListenerTouchOneByOne::create();
    int calls = 0;
    l->onTouchBegan = [&, l](Touch*, Event*) {
        ++calls;
        dispatcher().removeEventListener(l);
        dispatcher().addEventListenerWithFixedPriority(l, 10);
        return false;
    };
    dispatcher().addEventListenerWithFixedPriority(l, 10);
    dispatcher().dispatchTouch(TouchPhase::Began, {0, 0});
    dispatcher().dispatchTouch(TouchPhase::Began, {0, 0});
    // Two touches, two calls; the count of one below shows that no second registration piles up.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(dispatcher().getListenerCount(), 1u);
}

TEST_F(EventTest, BackKeyGoesToKeyboardListenersUntilOneStopsIt) {
    Scene* scene = runScene();
    Node* map = Node::create();
    Node* dialog = Node::create();
    scene->addChild(map, 1);
    scene->addChild(dialog, 2);
    // Both parameters are copied into the callback, since they are gone when this helper returns.
    auto keyListener = [&](const std::string& name, bool stop) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyReleased = [&, name, stop](KeyCode key, Event* e) {
            // The key is logged as its enum number, which for Back is the 6 in the expected
            // entries.
            log.push_back(name + ":" + std::to_string(static_cast<int>(key)));
            // Stopping the event ends the walk here, so map does not hear the key while dialog is
            // in front.
            if (stop) e->stopPropagation();
        };
        return l;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(keyListener("map", false), map);
    dispatcher().addEventListenerWithSceneGraphPriority(keyListener("dialog", true), dialog);
    dispatcher().dispatchKey(KeyCode::Back, true);  // presses go to onKeyPressed (none here)
    dispatcher().dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog:6"}));
    // Taking the dialog out silences its listener, and the same key now falls through to map.
    dialog->removeFromParent();
    dispatcher().dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog:6", "map:6"}));
}

TEST_F(EventTest, StrayMovesAndEndsAreIgnoredAndTouchesCarryTheirHistory) {
    runScene();
    // The move handler overwrites these, so after the dispatches they hold what the last move
    // reported.
    Vec2 start, previous, now;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        now = t->getLocation();
    };
    dispatcher().addEventListenerWithFixedPriority(l, -1);
    // The listener would claim a touch that began, so only the missing start keeps these two from
    // it.
    dispatcher().dispatchTouch(TouchPhase::Moved, {1, 1});  // never began
    dispatcher().dispatchTouch(TouchPhase::Ended, {1, 1});
    dispatcher().dispatchTouch(TouchPhase::Began, {5, 5});
    dispatcher().dispatchTouch(TouchPhase::Moved, {6, 7});
    dispatcher().dispatchTouch(TouchPhase::Moved, {8, 9});
    // The start stays at the Began point, not the stray (1, 1), while the previous location
    // follows one move behind: (6, 7) when the touch is at (8, 9).
    EXPECT_EQ(start, Vec2(5, 5));
    EXPECT_EQ(previous, Vec2(6, 7));
    EXPECT_EQ(now, Vec2(8, 9));
    dispatcher().dispatchTouch(TouchPhase::Ended, {8, 9});
    // The end of a touch must also clear it from the listener's claimed list.
    EXPECT_TRUE(l->getClaimedTouches().empty());
}

}  // namespace
}  // namespace gx::test
