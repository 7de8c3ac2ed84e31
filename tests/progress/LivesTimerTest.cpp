// The lives made up for time away against the service's clock: setting the device's clock back,
// playing and setting it forward again earns no lives while the service's clock is known, offline
// the device's clock still counts, and the catch-up and its reverse agree.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "engine/net/HttpRequest.h"
#include "progress/LevelResults.h"
#include "progress/LivesRefill.h"
#include "progress/LivesTimer.h"

namespace {

constexpr int64_t kTrueStart = 1'700'000'000;  // the service's (true) second at the first launch
constexpr int64_t kTenHours = 36000;

class LivesTimerTest : public ProgressTest {
protected:
    GameDataSaver* saver() { return GameDataSaver::getInstance(); }
    // A fresh process: the instance is rebuilt and init() reads what is on disk.
    GameDataSaver* relaunch() {
        GameDataSaver::resetInstance();
        MapControl::resetInstance();
        MapControl::getInstance()->init();
        saver()->init();
        return saver();
    }
    void deviceAt(int64_t second) { clock.setMillis(second * 1000); }
    // The switch document's answer with the service's clock.
    void serviceSays(int64_t second) {
        gx::HttpResponse r;
        r.completed = r.succeeded = true;
        r.statusCode = 200;
        r.body = "{\"currenttime\":" + std::to_string(second) + "}";
        saver()->onHttpRequestRpt(r);
    }
    // Launched with the device's clock ten hours behind, three levels played (three lives spent).
    void playWithTheClockSetBack() {
        deviceAt(kTrueStart);
        relaunch();
        serviceSays(kTrueStart);
        saver()->saveData();
        deviceAt(kTrueStart - kTenHours + 10);
        relaunch();
        serviceSays(kTrueStart + 10);
        for (int i = 0; i < 3; ++i) spendLifeOnLevelEntry();
        ASSERT_EQ(saver()->getCurLives(), 2);
    }
};

TEST_F(LivesTimerTest, TheClockSetForwardAgainEarnsOnlyWhatTheServiceClockAllows) {
    playWithTheClockSetBack();
    // A minute later in true time, the device's clock put right again.
    deviceAt(kTrueStart + 70);
    relaunch();
    EXPECT_EQ(saver()->getCurLives(), 5) << "until the service answers, the device's clock is all there is";
    serviceSays(kTrueStart + 70);
    EXPECT_EQ(saver()->getCurLives(), 2);
    EXPECT_EQ(saver()->getDisplayTime(), 1800 - 60);
    EXPECT_NE(savedJson().find("\"curLives\":2"), std::string::npos) << "taken back for good";

    // Later returns to the foreground in the same run count by the service's clock too.
    deviceAt(kTrueStart + 70 + 1800);
    saver()->updateData();
    EXPECT_EQ(saver()->getCurLives(), 3);
    EXPECT_EQ(saver()->getDisplayTime(), 1800 - 60);
}

TEST_F(LivesTimerTest, OfflineTheDeviceClockStillCounts) {
    playWithTheClockSetBack();
    deviceAt(kTrueStart + 70);
    relaunch();
    gx::HttpResponse failed;  // no service: the transfer never completed
    saver()->onHttpRequestRpt(failed);
    EXPECT_EQ(saver()->getCurLives(), 5);
}

TEST_F(LivesTimerTest, TimeReallyAwayIsMadeUpInFullAndTheClockSetBackInOneRunEarnsNothing) {
    deviceAt(kTrueStart);
    relaunch();
    serviceSays(kTrueStart);
    spendLifeOnLevelEntry();
    spendLifeOnLevelEntry();
    deviceAt(kTrueStart + 2000);
    relaunch();
    serviceSays(kTrueStart + 2000);
    EXPECT_EQ(saver()->getCurLives(), 4);
    EXPECT_EQ(saver()->getDisplayTime(), 1600);

    // The clock set back in the same run, levels played, the clock set forward: with the
    // service's clock known the return to the foreground is bounded at once.
    deviceAt(kTrueStart - kTenHours);
    spendLifeOnLevelEntry();
    spendLifeOnLevelEntry();
    deviceAt(kTrueStart + 2100);
    saver()->updateData();
    EXPECT_EQ(saver()->getCurLives(), 2) << "the device's clock counted ten hours back, not forward";
}

TEST_F(LivesTimerTest, ARefillBoughtBeforeTheServiceAnswersIsNeverTakenBack) {
    playWithTheClockSetBack();
    deviceAt(kTrueStart + 70);
    relaunch();
    saver()->setCurLives(1);
    saver()->setCurYezi(100);
    ASSERT_EQ(buyRefill(*saver(), 50), RefillResult::Bought);
    serviceSays(kTrueStart + 70);
    EXPECT_EQ(saver()->getCurLives(), 5);
}

TEST_F(LivesTimerTest, TheForegroundBeforeTheServiceAnswersCountsTheTimeAwayOnce) {
    // Honest clocks and time away; the game goes to the background and back (twice) before the
    // service's clock arrives: what the start made up stays, whether its catch-up saved or not.
    const struct {
        int lives;
        int64_t away;
        int expectLives;
        int64_t expectLeft;
    } cases[] = {
        {3, 3601, 5, 1800},  // filled up: the catch-up saves nothing
        {2, 3601, 4, 1799},  // two lives: saved
        {4, 600, 4, 1200},   // part of the countdown: saved nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lives << " lives, " << c.away << " s away");
        deviceAt(kTrueStart);
        relaunch();
        serviceSays(kTrueStart);
        saver()->setCurLives(c.lives);
        saver()->setDisplayTime(1800);
        saver()->saveData();
        deviceAt(kTrueStart + c.away);
        relaunch();
        EXPECT_EQ(saver()->getCurLives(), c.expectLives);
        saver()->loadData();  // the returns to the foreground
        saver()->loadData();
        serviceSays(kTrueStart + c.away);
        EXPECT_EQ(saver()->getCurLives(), c.expectLives)
            << "lives the service's clock allows were taken back";
        EXPECT_EQ(saver()->getDisplayTime(), c.expectLeft);
    }
}

TEST_F(LivesTimerTest, TakingBackWhatTheCatchUpCountedLeavesWhatTheAllowedTimeGives) {
    // From every start, crediting `elapsed` and taking back all but `allowed` must equal
    // crediting `allowed` alone (in lives and in the countdown).
    const int64_t times[] = {0, 1, 59, 600, 1799, 1800, 1801, 3600, 3601, 5000, 9001, 100000};
    for (int lives = 0; lives <= 4; ++lives) {
        for (int64_t left : {int64_t{0}, int64_t{1}, int64_t{100}, int64_t{1799}, int64_t{1800}}) {
            for (int64_t elapsed : times) {
                for (int64_t allowed : times) {
                    if (allowed > elapsed) continue;
                    SCOPED_TRACE(testing::Message() << lives << " lives, " << left << " s left, " << elapsed
                                                    << " s away, " << allowed << " s allowed");
                    GameDataSaver::resetInstance();
                    GameDataSaver& s = *saver();
                    s.setCurLives(lives), s.setDisplayTime(left);
                    LivesTimer::catchUp(s, allowed);
                    const int expectLives = s.getCurLives();
                    const int64_t expectLeft = s.getDisplayTime();

                    s.setCurLives(lives), s.setDisplayTime(left);
                    const int64_t counted = LivesTimer::catchUp(s, elapsed);
                    const int gained = s.getCurLives() - lives;
                    LivesTimer::takeBack(s, counted - std::min(counted, allowed), gained);
                    EXPECT_EQ(s.getCurLives(), expectLives);
                    EXPECT_EQ(s.getDisplayTime(), expectLeft);
                }
            }
        }
    }
}

}  // namespace
