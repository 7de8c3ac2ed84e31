// Achievements earned from the totals, rewards and the daily present paid once, the daily cycle
// driven by the switch document's clock, and the advertising checks in front of the host.
#include <gtest/gtest.h>

#include <climits>

#include "ProgressFixture.h"
#include "engine/net/HttpRequest.h"
#include "progress/AchievementRules.h"
#include "progress/Ads.h"
#include "progress/DailyBonus.h"

namespace {

// Counts the calls that get past the checks in ads, so a blocked advertisement shows as a count
// that did not move.
class AdCountingHost : public ReversingHost {
public:
    void showAd(const std::string&) override { ++banners; }
    void showInterstitial() override { ++fullScreen; }
    int banners = 0, fullScreen = 0;
};

class ExtrasTest : public ProgressTest {
protected:
    GameDataSaver* saver() { return GameDataSaver::getInstance(); }
    // Hands the saver a finished 200 answer directly, so the switch document is read without any
    // network.
    void switches(const std::string& body) {
        gx::HttpResponse r;
        r.completed = r.succeeded = true;
        r.statusCode = 200;
        r.body = body;
        saver()->onHttpRequestRpt(r);
    }
    void at(int64_t seconds) { switches("{\"currenttime\":" + std::to_string(seconds) + "}"); }
};

TEST_F(ExtrasTest, ToolGoalsNeedOneMoreUseAndStarsEarnSeveralAtOneWin) {
    saver()->init();
    // This goal must be exceeded, not just reached: 50 uses earn nothing and 51 earn entry 17. The
    // circles further down are earned at exactly 50.
    saver()->setTotalHammers(50);
    EXPECT_EQ(achievements::update(*saver()), 0);
    saver()->setTotalHammers(51);
    EXPECT_EQ(achievements::update(*saver()), 1);
    EXPECT_TRUE(achievements::isEarned(*saver(), 17));

    saver()->setTotalCircles(50);
    saver()->setTotalStars(160);
    // update() returns how many entries were newly earned. 160 stars pass 30, 100 and 150 but not
    // 200, so with the circles that makes 1 + 3 = 4.
    EXPECT_EQ(achievements::update(*saver()), 4);  // circles 50; stars 30, 100, 150
    for (int i : {0, 6, 7, 8}) EXPECT_TRUE(achievements::isEarned(*saver(), i)) << i;
    EXPECT_FALSE(achievements::isEarned(*saver(), 9));
    // The four from this win plus the hammer entry earned before; none has been collected yet.
    EXPECT_EQ(achievements::uncollected(*saver()), 5);
    EXPECT_EQ(achievements::progressText(*saver(), 9), "(Progress: 160/200)");

    // Totals going down never take an earned postcard back; entries past 21 are never earned.
    saver()->setTotalStars(0);
    achievements::update(*saver());
    EXPECT_TRUE(achievements::isEarned(*saver(), 8));
    for (size_t i = 21; i < 30; ++i) EXPECT_FALSE(saver()->getAchievements()[i]->getAchieve());
}

TEST_F(ExtrasTest, ARewardIsPaidOnceAndOnlyWhenEarned) {
    saver()->init();
    const int start = saver()->getCurYezi();
    // collect() returns the leaves it paid, so 0 stands for a refusal, whether the entry is
    // unearned, already collected or outside the list.
    EXPECT_EQ(achievements::collect(*saver(), 11), 0);  // not earned yet
    saver()->setTotalFishes(50);
    achievements::update(*saver());
    EXPECT_EQ(achievements::collect(*saver(), 11), 20);
    EXPECT_EQ(achievements::collect(*saver(), 11), 0);  // the second tap
    EXPECT_EQ(saver()->getCurYezi(), start + 20);
    EXPECT_TRUE(achievements::isCollected(*saver(), 11));
    EXPECT_EQ(achievements::uncollected(*saver()), 0);
    // Entry 25 exists but cannot be earned; -1 is no entry at all.
    EXPECT_EQ(achievements::collect(*saver(), 25), 0);
    EXPECT_EQ(achievements::collect(*saver(), -1), 0);
}

TEST_F(ExtrasTest, AFileWithoutAchievementsLoadsTheWholeList) {
    // No list, a list that is too short, and a value that is not a list: each must end as the full
    // 30 entries.
    for (const char* doc :
         {R"({"curYezi":5})", R"({"achievements":[{"id":1,"achieve":true,"reward":false}]})",
          R"({"achievements":"no"})"}) {
        // The saver keeps its state in memory, so the file is only read again after the instance
        // is reset and initialised.
        writeSave(doc);
        GameDataSaver::resetInstance();
        saver()->init();
        const auto list = saver()->getAchievements();
        ASSERT_EQ(list.size(), 30u) << doc;
        // Ids start at 1 while positions start at 0, so the entry at position 11 has id 12.
        for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->getId(), static_cast<int>(i) + 1);
        // The rules and the badge count walk the list without reading past it.
        saver()->setTotalStars(300);
        // The star entries start at position 6, past the single entry of the short document, so
        // this passes only if the missing entries were filled in.
        EXPECT_GE(achievements::update(*saver()), 5) << doc;
    }
    writeSave(R"({"achievements":[{"id":1,"achieve":true,"reward":false}]})");
    GameDataSaver::resetInstance();
    saver()->init();
    // Filling up the list must keep what the file had: its one entry is earned and not yet
    // collected.
    EXPECT_EQ(achievements::uncollected(*saver()), 1);
}

TEST_F(ExtrasTest, TheDailyCycleFollowsTheServiceClock) {
    saver()->init();
    constexpr int64_t day = dailybonus::kDaySeconds;
    // The extra hour places the later steps around midnight: 20 hours on it is 21:00 of the same
    // day, and 23 hours on it is exactly 00:00 of the next.
    const int64_t t0 = 20000 * day + 3600;  // one in the morning, UTC
    const int hammers = saver()->getCurHammer();
    at(t0);  // a first document: day 1 is due at once
    EXPECT_EQ(saver()->getDailyCount(), 1);
    EXPECT_TRUE(saver()->getHasDailyReward());
    ASSERT_TRUE(dailybonus::collect(*saver()));
    EXPECT_FALSE(dailybonus::collect(*saver()));  // a double tap pays once
    EXPECT_EQ(saver()->getCurHammer(), hammers + 1);

    at(t0 + 20 * 3600);  // the same UTC day: nothing changes
    EXPECT_EQ(saver()->getDailyCount(), 1);
    EXPECT_FALSE(saver()->getHasDailyReward());

    // The cycle goes by calendar days, not by 24 hours elapsed: 1:00 plus 23 hours is midnight, so
    // day 2 is due.
    at(t0 + 23 * 3600);  // 23 hours on, but the next UTC day
    EXPECT_EQ(saver()->getDailyCount(), 2);
    EXPECT_TRUE(saver()->getHasDailyReward());
    // The full time is stored, not the start of its day.
    EXPECT_EQ(saver()->getLastLoginTime(), t0 + 23 * 3600);

    // A whole day was skipped, which breaks the run and starts it again.
    at(t0 + 23 * 3600 + 2 * day);  // two days later: back to day 1
    EXPECT_EQ(saver()->getDailyCount(), 1);

    int64_t t = t0 + 23 * 3600 + 2 * day;
    // Visits on consecutive days count up to 5 and then begin again at 1. No present is collected
    // in this loop, so the cycle moves on whether or not the player took the last one.
    for (int expected : {2, 3, 4, 5, 1}) {
        t += day;
        at(t);
        EXPECT_EQ(saver()->getDailyCount(), expected);
    }
    // The state reaches the file.
    GameDataSaver::resetInstance();
    // Reads the state back through a new instance, so the value has to come from the file and not
    // from memory.
    saver()->init();
    EXPECT_EQ(saver()->getLastLoginTime(), t);
}

TEST_F(ExtrasTest, OnlyAUsableClockMovesTheCycle) {
    saver()->init();
    // A negative time, a number in quotes, a number with a fraction, a document without a clock,
    // an array, and text that is not JSON. The same saver takes them all, so a trace left by one
    // would show in the checks of the next.
    for (const char* body : {R"({"currenttime":-5})", R"({"currenttime":"100000000"})",
                             R"({"currenttime":1.5e9})", R"({"showrate":true})", "[1]", "not json"}) {
        switches(body);
        EXPECT_FALSE(saver()->getHasDailyReward()) << body;
        EXPECT_EQ(saver()->getLastLoginTime(), 0) << body;
    }
    // Left with its default values, this response stands for a request that did not complete.
    gx::HttpResponse failed;
    saver()->onHttpRequestRpt(failed);
    EXPECT_FALSE(saver()->getHasDailyReward());
}

TEST_F(ExtrasTest, EachDayGivesItsPresentAndABadDayGivesNothing) {
    saver()->init();
    struct Case {
        int day, hammer, scissors, bomb, leaves;
    };
    const int leaves = saver()->getCurYezi();
    for (const Case& c : {Case{1, 1, 0, 0, 0}, Case{2, 0, 1, 0, 0}, Case{3, 0, 0, 0, 50}, Case{4, 0, 0, 1, 0},
                          Case{5, 0, 0, 0, 100}, Case{9, 0, 0, 0, 0}}) {
        // The counts are set back for every case, so each check shows what that one day gave and
        // nothing from the day before.
        saver()->setCurHammer(0);
        saver()->setCurBigMouth(0);
        saver()->setCurBomb(0);
        saver()->setCurYezi(leaves);
        saver()->setDailyCount(c.day);
        saver()->setHasDailyReward(true);
        // True even for day 9, which gives nothing: a waiting present is used up whatever the day
        // turns out to be.
        EXPECT_TRUE(dailybonus::collect(*saver()));
        EXPECT_EQ(saver()->getCurHammer(), c.hammer) << c.day;
        EXPECT_EQ(saver()->getCurBigMouth(), c.scissors) << c.day;
        EXPECT_EQ(saver()->getCurBomb(), c.bomb) << c.day;
        EXPECT_EQ(saver()->getCurYezi(), leaves + c.leaves) << c.day;
    }
    saver()->setDailyCount(0);
    // A count outside the cycle is shown as day 1, and the next usable clock brings even -3 back
    // into the range 1 to 5.
    EXPECT_EQ(dailybonus::shownDay(*saver()), 1);
    saver()->setDailyCount(-3);
    at(int64_t{30000} * dailybonus::kDaySeconds);
    EXPECT_GE(saver()->getDailyCount(), 1);
    EXPECT_LE(saver()->getDailyCount(), 5);
}

TEST_F(ExtrasTest, PresentsAndRewardsOnCountsAtTheTopStayThere) {
    // Counts a damaged record or cloud copy can hold: a present must not wrap them round to a debt.
    saver()->init();
    for (int day = 1; day <= 5; ++day) {
        saver()->setCurHammer(INT_MAX), saver()->setCurBigMouth(INT_MAX), saver()->setCurBomb(INT_MAX);
        // Ten below the top, so the 50 leaves of day 3 and the 100 of day 5 would both run over. A
        // sum that wrapped round would be negative and fail the check below, which also holds on
        // days that give no leaves.
        saver()->setCurYezi(INT_MAX - 10);
        saver()->setDailyCount(day);
        saver()->setHasDailyReward(true);
        ASSERT_TRUE(dailybonus::collect(*saver()));
        EXPECT_EQ(saver()->getCurHammer(), INT_MAX) << day;
        EXPECT_EQ(saver()->getCurBigMouth(), INT_MAX) << day;
        EXPECT_EQ(saver()->getCurBomb(), INT_MAX) << day;
        EXPECT_GE(saver()->getCurYezi(), INT_MAX - 10) << day;
    }
    // Marked as earned directly, since only the payment matters here and not the rule that leads
    // to it.
    saver()->getAchievements()[11]->setAchieve(true);
    saver()->setCurYezi(INT_MAX);
    // The full reward is reported although the count is already at its top and cannot grow.
    EXPECT_EQ(achievements::collect(*saver(), 11), 20);
    EXPECT_EQ(saver()->getCurYezi(), INT_MAX);
}

TEST_F(ExtrasTest, APlayerWhoPaidGetsNoAdvertisement) {
    AdCountingHost ads;
    GameHost::install(&ads);
    saver()->init();
    // The switch document sets the first level that shows full-screen advertisements. The level
    // itself is included: 2 shows none, 3 does.
    switches(R"({"showad":3})");
    EXPECT_EQ(saver()->getAdStartLevel(), 3);
    ads::fullScreenAfter(2);
    EXPECT_EQ(ads.fullScreen, 0);
    ads::fullScreenAfter(3);
    ads::showBanner();
    EXPECT_EQ(ads.fullScreen, 1);
    EXPECT_EQ(ads.banners, 1);
    saver()->setHasPurchased(true);
    // Level 50 is well past the start level, so only the purchase can be what stops it.
    ads::fullScreenAfter(50);
    ads::showBanner();
    EXPECT_EQ(ads.fullScreen, 1);
    EXPECT_EQ(ads.banners, 1);
    // The installed host is a local of this test. The fixture's own is put back before it goes out
    // of scope, or later calls would reach a destroyed object.
    GameHost::install(&host);
}

}  // namespace
