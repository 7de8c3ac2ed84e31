// The map's rules without a screen: which levels open and where the player stands, how markers
// stack (levels from outside clamped to the map), the scroll to a level, and the countdown text.
#include <gtest/gtest.h>

#include <vector>

#include "screens/MapRules.h"

namespace {

// Feeds plain values to the functions in maprules and compares what comes back, so the tests run
// without a director, saved progress or any pictures. Levels count from 1 while the lists of
// completion, stars and buttons count from 0. The helper below turns the index of an open button
// back into its level, in rising order, so that a whole map can be compared with a short list.
std::vector<int> openLevels(const maprules::LevelButtons& b) {
    std::vector<int> open;
    for (size_t i = 0; i < b.buttons.size(); ++i)
        if (b.buttons[i].open) open.push_back(static_cast<int>(i) + 1);
    return open;
}

TEST(MapRules, OpenLevelsAndThePlayersLevelFollowTheStoredProgress) {
    struct Case {
        const char* name;
        std::vector<int> completed;  // levels
        std::vector<int> open;
        int curStageID;
    };
    std::vector<int> all(100);
    for (int i = 0; i < 100; ++i) all[static_cast<size_t>(i)] = i + 1;
    std::vector<int> allOpen = all;
    // A completed level opens itself and the one after it, and the player stands just past the
    // highest completed one. With 1, 2, 3 and 7 done, 4 and 8 open too, 5 and 6 stay shut and the
    // player is on 8. After 100 there is no next level, so the player stays there.
    const Case cases[] = {
        {"fresh", {}, {1}, 1},
        {"1-5", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}, 6},
        {"gap 1-3 and 7", {1, 2, 3, 7}, {1, 2, 3, 4, 7, 8}, 8},
        {"only 50", {50}, {1, 50, 51}, 51},
        {"all 100", all, allOpen, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> complete(100, false);
        std::vector<int> stars(100, 0);
        for (int level : c.completed) {
            complete[static_cast<size_t>(level - 1)] = true;
            stars[static_cast<size_t>(level - 1)] = 2;
        }
        const maprules::LevelButtons b = maprules::levelButtons(complete, stars, 0);
        EXPECT_EQ(openLevels(b), c.open);
        EXPECT_EQ(b.curStageID, c.curStageID);
        // Completed levels show their stars; the open level to play and the last one do not.
        for (int level : c.completed)
            EXPECT_EQ(b.buttons[static_cast<size_t>(level - 1)].stars, level == 100 ? 0 : 2);
    }
}

TEST(MapRules, StarsOutsideZeroToThreeAndListsLongerThanTheMapAreKeptToIt) {
    std::vector<bool> complete(130, true);
    std::vector<int> stars(130, 9);
    stars[0] = -4;
    const maprules::LevelButtons b = maprules::levelButtons(complete, stars, 0);
    ASSERT_EQ(b.buttons.size(), 100u);
    EXPECT_EQ(b.buttons[0].stars, 0);
    EXPECT_EQ(b.buttons[1].stars, 3);
    EXPECT_EQ(b.curStageID, 100);
}

TEST(MapRules, MarkersStackByLevelThePlayerFirstAndLevelsFromOutsideStayOnTheMap) {
    // Levels 0 and -3 get no marker at all, while 250 is moved down to 100, which leaves two
    // stacks. A friend without a picture still takes a place in the stack.
    const std::vector<maprules::Friend> friends = {{12, "a.jpg"},    {12, "b.jpg"},   {12, ""},
                                                   {0, "never.jpg"}, {-3, "bad.jpg"}, {250, "far.jpg"}};
    const maprules::MarkerStacks stacks = maprules::markerStacks(12, "me.jpg", friends);
    ASSERT_EQ(stacks.size(), 2u);
    EXPECT_EQ(stacks.at(12), (std::vector<std::string>{"me.jpg", "a.jpg", "b.jpg", ""}));
    EXPECT_EQ(stacks.at(100), (std::vector<std::string>{"far.jpg"}));
    // No level picked yet: the player stands on level 1.
    EXPECT_EQ(maprules::markerStacks(0, "", {}).begin()->first, 1);
    // The third marker of a stack sits at 48 + 2 * 10 = 68 when folded and at 48 + 2 * 92 = 232
    // when spread.
    EXPECT_EQ(maprules::markerPosition(2, false), gx::Vec2(37, 68));
    EXPECT_EQ(maprules::markerPosition(2, true), gx::Vec2(37, 232));
}

TEST(MapRules, TheMapScrollsToPutTheLevelInTheMiddleButNeverBelowItsBottom) {
    EXPECT_FLOAT_EQ(maprules::scrollToLevel(0, 1091.5555f), 0);
    EXPECT_FLOAT_EQ(maprules::scrollToLevel(1, 1091.5555f), 0);
    // The scroll is the level's height on the map less half the view: 5300 - 500 = 4800. For the
    // lowest levels this would be negative, so it stops at 0.
    EXPECT_FLOAT_EQ(maprules::scrollToLevel(50, 1000), 5300 - 500);
    EXPECT_FLOAT_EQ(maprules::scrollToLevel(100, 1000), 11154 - 500);
    EXPECT_EQ(maprules::levelPoint(500), maprules::levelPoint(100));
}

TEST(MapRules, CountdownReadsFullAtFiveMinutesAndSecondsBelowAndNothingAbove) {
    // The first argument decides before the seconds count: 5 reads FULL and 6 reads empty whatever
    // time is left. Below 5 the seconds become minutes and seconds, and a negative time reads as
    // zero.
    EXPECT_EQ(maprules::countdownText(5, 1800), "FULL");
    EXPECT_EQ(maprules::countdownText(4, 1800), "30:00");
    EXPECT_EQ(maprules::countdownText(0, 61), "01:01");
    EXPECT_EQ(maprules::countdownText(4, 2), "00:02");
    EXPECT_EQ(maprules::countdownText(4, -20), "00:00");
    EXPECT_EQ(maprules::countdownText(6, 100), "");
}

}  // namespace
