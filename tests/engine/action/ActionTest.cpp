// Action timing (delays, callbacks, carry-over in containers), easing end points, and actions
// that edit the tree while they run.
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/scene/Node.h"

namespace gx::test {
namespace {

// Runs actions on nodes and checks where and in which frame they take effect. Apart from the
// easing-curve test, which calls the functions directly, a test starts actions on nodes and, where
// time matters, moves it on in one of two ways: a hand-picked step given to Director::mainLoop, to
// see how one long frame is split up, or the fixture's virtual clock, which runs ordinary frames.
// A node's actions progress only once the node is in the running scene, so runScene() and
// addChild() come before the time that counts.
class ActionTest : public EngineTest {};

// The expected frame is the delay times 60, rounded up: 0.45 s gives 27, and 0.01 s gives 0.6, so
// frame 1. The delays that are whole numbers of frames are the delicate ones: 1/60 has no exact
// binary form, so a sum that came out a hair short would fire the callback one frame late.
TEST_F(ActionTest, DelayThenCallbackFiresInTheFrameThatReachesTheDelay) {
    struct Case {
        float delay;
        int frame;  // at 60 frames per second
    };
    for (Case c :
         {Case{0.3f, 18}, Case{0.2f, 12}, Case{0.45f, 27}, Case{0.5f, 30}, Case{1.0f, 60}, Case{0.01f, 1}}) {
        Scene* scene = runScene();
        Node* n = Node::create();
        scene->addChild(n);
        // Stays at -1 until the callback runs. The loop below stops on the first change or after
        // 100 frames, so a callback that never fires fails the comparison instead of hanging the
        // test.
        int firedAt = -1;
        int frame = 0;
        n->runAction(
            Sequence::create(DelayTime::create(c.delay), CallFunc::create([&] { firedAt = frame; })));
        for (frame = 1; frame <= 100 && firedAt < 0; ++frame) clock.runFrames(1);
        EXPECT_EQ(firedAt, c.frame) << "delay " << c.delay;
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        // SetUp and TearDown run once for the whole table, so each case has to clear its own scene
        // before the next one calls runScene().
        Director::getInstance().reset();
    }
}

TEST_F(ActionTest, LeftoverTimeCarriesIntoTheNextActionOfASequence) {
    Node* n = Node::create();
    runScene()->addChild(n);
    n->runAction(Sequence::create(MoveBy::create(0.1f, {100, 0}), MoveBy::create(0.1f, {0, 100})));
    // The first move uses 0.1 s of the 0.15 s step, and the 0.05 s left over is half of the second
    // move, hence y = 50. Dropping the remainder would leave y at 0.
    Director::getInstance().mainLoop(0.15f);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 50, 1e-3);
    // Only 0.05 s is still needed, so the sequence has to stop at its end values and not run past
    // them.
    Director::getInstance().mainLoop(0.15f);
    EXPECT_TRUE(n->getPosition().equals({100, 100}));
}

TEST_F(ActionTest, OneLongStepRunsEveryCallbackOfASequenceInOrder) {
    Node* n = Node::create();
    runScene()->addChild(n);
    std::vector<int> calls;
    // The first callback has no delay before it and so fires in the first step. The trailing
    // nullptr checks that a list closed by a null is accepted as well as one without.
    n->runAction(Sequence::create(CallFunc::create([&] { calls.push_back(1); }), DelayTime::create(0.3f),
                                  CallFunc::create([&] { calls.push_back(2); }), DelayTime::create(0.2f),
                                  CallFunc::create([&] { calls.push_back(3); }), nullptr));
    // 0.4 s passes the first delay at 0.3 s and stops 0.1 s into the second. The next 0.1 s
    // reaches the total of 0.5 s exactly, which must be enough for the last callback.
    Director::getInstance().mainLoop(0.4f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    Director::getInstance().mainLoop(0.1f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

TEST_F(ActionTest, RepeatAndRepeatForeverCarryTimeBetweenRuns) {
    Node* a = Node::create();
    Node* b = Node::create();
    Scene* s = runScene();
    s->addChild(a);
    s->addChild(b);
    int repeats = 0, forever = 0;
    a->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++repeats; })), 3));
    b->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++forever; }))));
    // Two runs of 0.1 s fit and 0.05 s is left over. With the second 0.25 s that makes 0.5 s in
    // total: five runs for the endless action, while the counted one stops at three and is
    // removed. Losing the remainder at each step would give four.
    Director::getInstance().mainLoop(0.25f);
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(forever, 2);
    Director::getInstance().mainLoop(0.25f);
    EXPECT_EQ(repeats, 3);
    EXPECT_EQ(forever, 5);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatAndRepeatForeverStartTheNextRunInTheFrameThatEndsTheLast) {
    Node* a = Node::create();
    Node* b = Node::create();
    Scene* s = runScene();
    s->addChild(a);
    s->addChild(b);
    std::vector<int> framesA, framesB;
    // The callback comes before the delay, so each list holds the frame in which a run starts, not
    // the one in which it ends. The lists are taken by reference and must outlive the actions that
    // write to them.
    auto run = [&](std::vector<int>& frames) {
        return Sequence::create(
            CallFunc::create(
                [&] { frames.push_back(static_cast<int>(Director::getInstance().getTotalFrames())); }),
            DelayTime::create(0.1f));
    };
    a->runAction(Repeat::create(run(framesA), 3));
    b->runAction(RepeatForever::create(run(framesB)));
    // Thirteen frames are numbered 0 to 12: enough for the third start in frame 11, too few for a
    // fourth at 0.3 s in frame 17. That is why the endless action has the same three entries as
    // the counted one.
    clock.runFrames(13);
    // Frame k (from 0) has seen k + 1 steps: 0.1 s is reached in frame 5, 0.2 s in frame 11.
    EXPECT_EQ(framesA, (std::vector<int>{0, 5, 11}));
    EXPECT_EQ(framesB, (std::vector<int>{0, 5, 11}));
}

TEST_F(ActionTest, IntervalActionsReachTheirEndValues) {
    Node* n = Node::create();
    runScene()->addChild(n);
    n->setPosition(10, 10);
    n->runAction(Spawn::create(MoveTo::create(0.5f, {200, 300}), ScaleTo::create(0.25f, 2, 3),
                               RotateBy::create(0.5f, 450), FadeOut::create(0.3f),
                               TintTo::create(0.5f, 10, 20, 30)));
    // Halfway through the move x is 10 + 190 / 2 = 105, while the shorter scale has already
    // finished. Its values must then hold while the longer parts of the spawn go on.
    clock.advance(0.25);
    EXPECT_FLOAT_EQ(n->getScaleX(), 2);
    EXPECT_FLOAT_EQ(n->getScaleY(), 3);
    EXPECT_NEAR(n->getPositionX(), 105, 0.01);
    clock.advance(0.25);
    EXPECT_TRUE(n->getPosition().equals({200, 300}));
    // The angle is kept as it adds up: 450 is not folded back to 90.
    EXPECT_FLOAT_EQ(n->getRotation(), 450);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(n->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TargetedBlinkAndJumpActionsEndWhereTheyShould) {
    Scene* s = runScene();
    Node* driver = Node::create();
    Node* other = Node::create();
    s->addChild(driver);
    s->addChild(other);
    // The parts run one after the other: the targeted move until 0.2 s, the blinks until 0.5 s,
    // the jumps until 0.7 s. The sequence belongs to driver, but its first part moves other, so
    // driver must still be at y = 0 when other is halfway up.
    driver->runAction(Sequence::create(TargetedAction::create(other, MoveBy::create(0.2f, {0, 50})),
                                       Blink::create(0.3f, 3), JumpBy::create(0.2f, {40, 0}, 30, 2)));
    clock.advance(0.1);
    EXPECT_NEAR(other->getPositionY(), 25, 1e-3);
    EXPECT_FLOAT_EQ(driver->getPositionY(), 0);
    clock.advance(0.12);
    // About 0.22 s in, the first 0.1 s blink has just begun.
    EXPECT_FALSE(driver->isVisible());  // blinking: hidden in the first half of each blink
    clock.advance(0.28);
    EXPECT_TRUE(driver->isVisible());
    EXPECT_GT(driver->getPositionY(), 0);  // mid-jump
    clock.advance(0.2);
    EXPECT_TRUE(driver->getPosition().equals({40, 0}, 1e-3f));
    EXPECT_TRUE(other->getPosition().equals({0, 50}, 1e-3f));
}

TEST_F(ActionTest, RotateToTakesTheShortWayRound) {
    Node* n = Node::create();
    runScene()->addChild(n);
    n->setRotation(350);
    // Going straight from 350 to 10 would be a turn of -340 degrees. The short way is +20, so the
    // halfway angle is 360; the long way would pass through 180.
    n->runAction(RotateTo::create(1, 10));
    clock.advance(0.5);
    EXPECT_NEAR(n->getRotation(), 360, 0.01);
}

TEST_F(ActionTest, BezierByAndItsReverseComeBackToTheStart) {
    Node* n = Node::create();
    runScene()->addChild(n);
    n->setPosition(50, 50);
    // The end point comes first, then the two control points, all relative to the node's start.
    // Halfway along, x is 50 + (3 * 50 + 3 * 150 + 200) / 8 = 150 and y is 50 + (3 * 150 + 3 *
    // 150) / 8 = 162.5.
    BezierConfig c{{200, 0}, {50, 150}, {150, 150}};
    auto* there = BezierBy::create(0.5f, c);
    n->runAction(Sequence::create(there, there->reverse()));
    clock.advance(0.25);
    EXPECT_NEAR(n->getPositionX(), 150, 0.01);  // the midpoint of the symmetric curve
    EXPECT_NEAR(n->getPositionY(), 162.5, 0.01);
    clock.advance(0.25);
    EXPECT_TRUE(n->getPosition().equals({250, 50}));
    clock.advance(0.25);
    EXPECT_NEAR(n->getPositionX(), 150, 0.01);
    EXPECT_NEAR(n->getPositionY(), 162.5, 0.01);
    clock.advance(0.25);
    EXPECT_TRUE(n->getPosition().equals({50, 50}, 1e-3f));
}

TEST_F(ActionTest, ConcurrentMovesAddUp) {
    Node* n = Node::create();
    runScene()->addChild(n);
    // Both moves write the same position, so each must add its own change to whatever is there. If
    // each set its own start plus its progress, the one that ran last would wipe out the other's
    // axis.
    n->runAction(MoveBy::create(1, {100, 0}));
    n->runAction(MoveBy::create(1, {0, 100}));
    clock.advance(1);
    EXPECT_TRUE(n->getPosition().equals({100, 100}, 1e-3f));
}

TEST_F(ActionTest, EasingCurvesStartAtZeroAndEndAtOne) {
    struct Curve {
        const char* name;
        float (*f)(float);
    };
    // The table holds plain pointers to functions of one float. Captureless lambdas convert to
    // that type, which lets the curves with a rate argument join it with a fixed rate.
    const Curve curves[] = {
        {"bounceOut", ease::bounceOut},
        {"bounceIn", ease::bounceIn},
        {"bounceInOut", ease::bounceInOut},
        {"sineIn", ease::sineIn},
        {"sineOut", ease::sineOut},
        {"sineInOut", ease::sineInOut},
        {"backIn", ease::backIn},
        {"backOut", ease::backOut},
        {"exponentialOut", ease::exponentialOut},
        {"quadInOut", ease::quadInOut},
        {"elasticOut", [](float t) { return ease::elasticOut(t); }},
        {"in", [](float t) { return ease::in(t, 2); }},
        {"out", [](float t) { return ease::out(t, 2); }},
        {"inOut", [](float t) { return ease::inOut(t, 3); }},
    };
    for (const Curve& c : curves) {
        EXPECT_NEAR(c.f(0), 0, 1e-5) << c.name;
        EXPECT_NEAR(c.f(1), 1, 1e-5) << c.name;
    }
    // Bounce-out touches 1 at the end of each bounce and overshoots nowhere.
    for (float t = 0; t <= 1; t += 0.01f) EXPECT_LE(ease::bounceOut(t), 1.0001f);
    // 1 / 2.75, about 0.364, is where the first bounce ends.
    EXPECT_NEAR(ease::bounceOut(1 / 2.75f), 1, 1e-4);
    EXPECT_GT(ease::backOut(0.7f), 1);  // back-out overshoots
}

TEST_F(ActionTest, EasedMoveLandsExactlyOnTarget) {
    Node* n = Node::create();
    runScene()->addChild(n);
    n->setPosition(0, 500);
    n->runAction(EaseBounceOut::create(MoveTo::create(0.4f, {0, 100})));
    clock.advance(0.2);
    // Halfway through, only the direction is checked, since the exact height depends on the bounce
    // curve. The end must be exact, so that pieces dropped this way do not rest slightly off.
    EXPECT_LT(n->getPositionY(), 500);
    clock.advance(0.2);
    EXPECT_FLOAT_EQ(n->getPositionY(), 100);
}

TEST_F(ActionTest, ActionsCanRemoveTheirTargetOrStopEverythingWhileRunning) {
    Scene* s = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    s->addChild(a);
    s->addChild(b);
    bool after = false;
    a->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                  CallFunc::create([&] { after = true; })));
    // The callback stops the very sequence it runs in, and also the move started after it. The
    // position of zero at the end shows that neither move took a step.
    b->runAction(
        Sequence::create(CallFunc::create([b] { b->stopAllActions(); }), MoveBy::create(1, {100, 0})));
    b->runAction(MoveBy::create(1, {0, 100}));
    clock.advance(0.2);
    // Only b is left. Once removed, a has nothing in this test to keep it alive, so the checks go
    // through the scene and never through a.
    EXPECT_EQ(s->getChildrenCount(), 1u);
    EXPECT_FALSE(after);  // the rest of a removed node's sequence does not run
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(b->getPosition().equals({0, 0}));
}

TEST_F(ActionTest, TagsFindAndStopActions) {
    Node* n = Node::create();
    runScene()->addChild(n);
    Action* a = MoveBy::create(1, {10, 0});
    a->setTag(7);
    n->runAction(a);
    n->runAction(DelayTime::create(1));
    // Compares addresses: the lookup returns the running action itself. Stopping by tag then
    // leaves the untagged delay as the one action still running.
    EXPECT_EQ(n->getActionByTag(7), a);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, ActionsOfANodeThatIsNotRunningWaitForIt) {
    Node* n = Node::create();
    n->runAction(MoveBy::create(0.1f, {10, 0}));
    // Five times the length of the move goes by while the node has no scene, and it must not stir.
    // It moves only after it joins a running scene.
    clock.advance(0.5);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    runScene()->addChild(n);
    clock.advance(0.5);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
}

}  // namespace
}  // namespace gx::test
