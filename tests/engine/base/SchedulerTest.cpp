// Scheduler: interval timers with carry-over, fractional intervals under fixed steps, one-shot
// timers, pausing, and timers that unschedule themselves.
#include <gtest/gtest.h>

#include <thread>

#include "engine/EngineFixture.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Node.h"

namespace gx::test {
namespace {

// Apart from the node test at the end, the tests drive a Scheduler by hand through update, so time
// is the sum of the steps passed in. A timer is identified by a target address and a string key;
// the local ints serve only as distinct addresses and their values are never read. Callbacks count
// or record their runs, and the checks compare those with the time given. The node test reaches
// the same timers through a Node in a running scene and the fixture's clock.
TEST(Scheduler, OneStepSpanningSeveralIntervalsFiresOncePerInterval) {
    Scheduler s;
    int key = 0;
    int fired = 0;
    s.schedule(
        [&](float dt) {
            // The callback receives its interval, not the 0.35 given to update.
            EXPECT_FLOAT_EQ(dt, 0.1f);
            ++fired;
        },
        &key, 0.1f, false, "t");
    s.update(0.35f);
    EXPECT_EQ(fired, 3);
    s.update(0.05f);  // 0.05 left over + 0.05
    EXPECT_EQ(fired, 4);
}

TEST(Scheduler, FractionalIntervalsAreExactUnderFixedSteps) {
    struct Case {
        float interval;
        int frames;  // frames of 1/60 s run
        int expectedFirings;
    };
    // Sixty float steps of 1/60 need not add up to exactly 1, yet the timer must fire at frame 60
    // and not at 59. The 600-frame case shows that rounding does not build up over ten firings.
    for (Case c : {Case{1.0f, 60, 1}, Case{1.0f, 59, 0}, Case{1.0f, 600, 10}, Case{0.5f, 90, 3},
                   Case{0.3f, 18, 1}, Case{0.25f, 60, 4}, Case{1.0f / 60, 10, 10}}) {
        Scheduler s;
        int key = 0, fired = 0;
        s.schedule([&](float) { ++fired; }, &key, c.interval, false, "t");
        for (int i = 0; i < c.frames; ++i) s.update(1.0f / 60);
        EXPECT_EQ(fired, c.expectedFirings) << "interval " << c.interval << " frames " << c.frames;
    }
}

TEST(Scheduler, RepeatAndDelayLimitTheFirings) {
    Scheduler s;
    int key = 0;
    std::vector<float> at;
    float now = 0;
    // A repeat of 2 means two firings after the first: 1.0, 1.5 and 2.0 s. The loop runs on to 3
    // s, so a fourth at 2.5 s would be noticed.
    s.schedule([&](float) { at.push_back(now); }, &key, 0.5f, 2, 1.0f, false, "t");  // 3 firings from 1 s
    for (int i = 0; i < 300; ++i) {
        now += 0.01f;
        s.update(0.01f);
    }
    ASSERT_EQ(at.size(), 3u);
    // The tolerance is one 0.01 s step plus some rounding.
    EXPECT_NEAR(at[0], 1.0, 0.011);
    EXPECT_NEAR(at[1], 1.5, 0.011);
    EXPECT_NEAR(at[2], 2.0, 0.011);
    EXPECT_FALSE(s.isScheduled("t", &key));
}

TEST(Scheduler, UpdatesRunBeforeTimersInPriorityOrder) {
    Scheduler s;
    int a = 0, b = 0, c = 0;
    std::string order;
    // Registered first but expected last, so the order cannot come from registration. An interval
    // of 0 fires at each update.
    s.schedule([&](float) { order += "T"; }, &c, 0, false, "t");
    s.scheduleUpdate(&a, 5, false, [&](float) { order += "5"; });
    s.scheduleUpdate(&b, -1, false, [&](float) { order += "-"; });
    s.update(0.016f);
    EXPECT_EQ(order, "-5T");
}

TEST(Scheduler, PausedTargetsKeepTheirTimeUntilResumed) {
    Scheduler s;
    int key = 0, fired = 0;
    s.schedule([&](float) { ++fired; }, &key, 0.1f, false, "t");
    s.update(0.05f);
    s.pauseTarget(&key);
    // This second must not count: 0.05 before the pause and 0.05 after it make the one interval.
    s.update(1.0f);
    EXPECT_EQ(fired, 0);
    s.resumeTarget(&key);
    s.update(0.05f);
    EXPECT_EQ(fired, 1);
}

TEST(Scheduler, CallbacksMayUnscheduleThemselvesAndOthersAndScheduleNewTimers) {
    Scheduler s;
    int a = 0, b = 0;
    int firedA = 0, firedB = 0, firedC = 0;
    s.schedule(
        [&](float) {
            ++firedA;
            s.unschedule("a", &a);
            // b is due in this same update, after a, and must be dropped before its turn.
            s.unscheduleAllForTarget(&b);
            s.schedule([&](float) { ++firedC; }, &a, 0, false, "c");
        },
        &a, 0, false, "a");
    s.schedule([&](float) { ++firedB; }, &b, 0, false, "b");
    s.update(0.1f);
    EXPECT_EQ(firedA, 1);
    EXPECT_EQ(firedB, 0);
    EXPECT_EQ(firedC, 0);  // scheduled during the frame: starts with the next
    s.update(0.1f);
    EXPECT_EQ(firedA, 1);
    EXPECT_EQ(firedC, 1);
}

TEST(Scheduler, FunctionsQueuedFromAnotherThreadRunAtTheNextUpdate) {
    Scheduler s;
    int ran = 0;
    // Joining first makes reading ran free of a race and shows that queueing alone runs nothing.
    std::thread([&] { s.performFunctionInMainThread([&] { ++ran; }); }).join();
    EXPECT_EQ(ran, 0);
    s.update(0.01f);
    EXPECT_EQ(ran, 1);
}

class NodeTimerTest : public EngineTest {};

class Counter : public Node {
public:
    int updates = 0;
    void update(float) override { ++updates; }
};

TEST_F(NodeTimerTest, NodeTimersRunOnlyWhileTheNodeRunsAndStopWithItsRemoval) {
    Scene* scene = runScene();
    auto* n = createNode<Counter>();
    n->retain();  // kept alive by the test while it is outside the tree
    int ticks = 0, once = 0;
    n->schedule([&](float) { ++ticks; }, 1.0f, "tick");
    n->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    n->scheduleUpdate();
    clock.advance(2);
    EXPECT_EQ(ticks, 0);  // not in a running scene yet
    scene->addChild(n);
    clock.advance(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(once, 1);
    // Two seconds in steps of 1/60 s give 120 updates.
    EXPECT_EQ(n->updates, 120);
    n->removeFromParent();
    clock.advance(2);
    EXPECT_EQ(ticks, 2);
    // Removal drops the timer, not just pauses it; the test's own reference keeps n valid for this
    // call.
    EXPECT_FALSE(n->isScheduled("tick"));
    n->release();
}

}  // namespace
}  // namespace gx::test
