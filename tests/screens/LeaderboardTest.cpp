// The leaderboard strip of the start and win dialogs: the invitation without a player, the badges
// and ranks, the cut names, the jump to the player's entry and a leaderboard with nobody on it.
#include <cmath>
#include <limits>

#include "ScreensFixture.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "online/UserData.h"
#include "online/UsersManager.h"
#include "screens/FacebookLayer.h"
#include "screens/LeaderboardItem.h"
#include "screens/LeaderboardLayer.h"
#include "screens/SlideLayer.h"

namespace {
// Seeds a small set of users with known scores, opens the strip for a level and inspects the
// cells, labels, dots and scroll offset that result. Seeding must come before the strip is
// created, and a frame is run before the strip is examined. Scores are stored per level, so a
// strip opened for another level finds nobody. The name cutting and the dot scale are plain
// functions and are tested without a strip.
constexpr int kLevel = 4;
constexpr const char* kPlayer = "100";

// The users live in a singleton, so it is reset on both sides of a test to keep seeded friends and
// scores from reaching the next one.
class LeaderboardTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        UsersManager::resetInstance();
    }
    void TearDown() override {
        UsersManager::resetInstance();
        ScreensTest::TearDown();
    }

    // The player and `friends` friends; entry k of the board scores 1000 - k, the player at `playerAt`.
    static void seed(int friends, int playerAt) {
        auto* users = UsersManager::getInstance();
        UserData::getInstance()->setFacebookId(kPlayer);
        users->setUser(kPlayer, "Sandbox Player", "");
        std::vector<std::string> ids, names, pics;
        for (int i = 0; i < friends; ++i) {
            ids.push_back(std::to_string(200 + i));
            names.push_back("Friend " + std::to_string(i));
            pics.emplace_back("");
        }
        users->setFriends(ids, names, pics);
        // `i` walks the places on the board while `rank` walks the friends and stands still at the
        // player's place. seed(3, 1) gives Friend 0 1000, the player 999, Friend 1 998 and Friend
        // 2 997. `playerAt` must lie within 0 to `friends`, or `rank` would run past the last id.
        int rank = 0;
        for (int i = 0; i <= friends; ++i) {
            User* user = i == playerAt ? users->getUser()
                                       : users->getFriends().at(ids[static_cast<size_t>(rank++)]).get();
            user->setHighScore(kLevel, 1000 - i);
        }
    }

    static LeaderboardItem* cell(LeaderboardLayer* board, long idx) {
        // Gives nullptr when the table has no cell at the index, so callers check the result
        // before using it.
        return dynamic_cast<LeaderboardItem*>(board->table()->cellAtIndex(idx));
    }
};

// A name of more than ten characters keeps its first nine and gains a dot, so what is shown is ten
// long again. Counting bytes instead would cut accented names too early or split a letter.
TEST(LeaderboardNames, CutByCharactersPastTen) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"Christopher", "Christoph."},  // 11 characters
        {"Alexandria", "Alexandria"},   // 10 stay whole
        {"Kim", "Kim"},
        {"", ""},
        {"\xC3\x85sa-Kristina", "\xC3\x85sa-Krist."},  // a two-byte letter counts once
        {"\xE6\x9D\x8E\xE6\x9D\x8E\xE6\x9D\x8E\xE6\x9D\x8E\xE6\x9D\x8E\xE6\x9D\x8E\xE6\x9D\x8E\xE6\x9D\x8E"
         "\xE6\x9D\x8E\xE6\x9D\x8E\xE6\x9D\x8E",
         "\xE6\x9D\x8E\xE6\x9D\x8E\xE6\x9D\x8E\xE6\x9D\x8E\xE6\x9D\x8E\xE6\x9D\x8E\xE6\x9D\x8E\xE6\x9D\x8E"
         "\xE6\x9D\x8E."},
    };
    for (const auto& c : cases) EXPECT_EQ(LeaderboardItem::cutName(c.name), c.shown) << c.name;
}

TEST(LeaderboardDots, ScaleFallsWithDistanceAndNeverDividesByZero) {
    EXPECT_FLOAT_EQ(SlideLayer::dotScale(0, 10), 1);
    // The expected values follow the root of u = 1 - distance / 30 for a second argument of 10: a
    // distance of 15 gives u = 0.5 and a scale of about 0.707.
    EXPECT_NEAR(SlideLayer::dotScale(15, 10), std::sqrt(0.5f), 1e-5);
    EXPECT_EQ(SlideLayer::dotScale(29, 10), 0);  // u = 1/30 is below 0.05
    // Past 30 u turns negative and has no real root, so the scale must be cut to 0 before the root
    // is taken.
    EXPECT_EQ(SlideLayer::dotScale(31, 10), 0);
    EXPECT_EQ(SlideLayer::dotScale(0, 0), 0);
}

TEST_F(LeaderboardTest, WithoutPlayerOnlyTheInvitationShows) {
    FacebookLayer* strip = run(FacebookLayer::create(kLevel));
    frames(1);
    EXPECT_TRUE(strip->invitation()->isVisible());
    EXPECT_TRUE(strip->connectMenu()->isVisible());
    EXPECT_FALSE(strip->leaderboard()->isVisible());
    EXPECT_FALSE(strip->jumpMenu()->isVisible());
}

TEST_F(LeaderboardTest, TopThreeHaveBadgesWithoutNumbersAndTheFourthShowsItsRank) {
    seed(3, 1);
    FacebookLayer* strip = run(FacebookLayer::create(kLevel));
    frames(1);
    ASSERT_FALSE(strip->invitation()->isVisible());
    ASSERT_TRUE(strip->leaderboard()->isVisible());
    LeaderboardLayer* board = strip->leaderboard();
    ASSERT_EQ(board->users().size(), 4u);
    // Indexes start at 0 and picture names at 1, so index 2 uses top3.png. From index 3 on the
    // badge is top0.png and the label carries the number.
    for (long i = 0; i < 3; ++i) {
        ASSERT_NE(cell(board, i), nullptr) << i;
        EXPECT_FALSE(cell(board, i)->rankLabel->isVisible()) << i;
        EXPECT_EQ(LeaderboardItem::badgePicture(static_cast<int>(i)),
                  "Images/highscore/top" + std::to_string(i + 1) + ".png");
    }
    ASSERT_NE(cell(board, 3), nullptr);
    EXPECT_TRUE(cell(board, 3)->rankLabel->isVisible());
    EXPECT_EQ(cell(board, 3)->rankLabel->getString(), "4");
    EXPECT_EQ(LeaderboardItem::badgePicture(3), "Images/highscore/top0.png");
    // The player's own entry is in its colour, the others white.
    EXPECT_EQ(cell(board, 1)->nameLabel->getString(), "Sandbox P.");
    EXPECT_EQ(cell(board, 1)->nameLabel->getColor(), gx::Color3B(255, 204, 50));
    EXPECT_EQ(cell(board, 0)->nameLabel->getColor(), gx::Color3B::white());
    EXPECT_EQ(cell(board, 0)->scoreLabel->getString(), "1000");
    ASSERT_NE(board->slideLayer(), nullptr);
    EXPECT_EQ(board->slideLayer()->dots().size(), 4u);
}

TEST_F(LeaderboardTest, MeJumpsToThePlayerOnlyPastTheFirstView) {
    // The player in place 6 is jumped to, while in place 3 or 0 the index stays 0 and the strip
    // does not move.
    const struct { int playerAt, meIndex; } cases[] = {{6, 6}, {3, 0}, {0, 0}};
    for (const auto& c : cases) {
        // Each round seeds the player at a different place, so the users of the round before have
        // to go first.
        UsersManager::resetInstance();
        seed(7, c.playerAt);
        FacebookLayer* strip = run(FacebookLayer::create(kLevel));
        frames(1);
        LeaderboardLayer* board = strip->leaderboard();
        EXPECT_EQ(board->getMeIndex(), c.meIndex) << c.playerAt;
        strip->menuMeCallback(nullptr);
        // Scrolling right moves the content left, so entry 6 sits at minus six cell widths.
        EXPECT_FLOAT_EQ(board->table()->getContentOffset().x, -LeaderboardItem::kWidth * c.meIndex)
            << c.playerAt;
        frames(1);
        if (c.meIndex > 0) {
            EXPECT_NE(cell(board, c.meIndex), nullptr);
        }
        strip->menuNo1Callback(nullptr);
        EXPECT_FLOAT_EQ(board->table()->getContentOffset().x, 0);
    }
}

TEST_F(LeaderboardTest, NobodyOnTheLevelShowsNoDotsAndScrollsSafely) {
    // The player and two friends exist but have scores on kLevel only. This is an empty board for
    // a known player, not the invitation case.
    seed(2, 0);
    FacebookLayer* strip = run(FacebookLayer::create(kLevel + 1));  // nobody has a score there
    frames(1);
    LeaderboardLayer* board = strip->leaderboard();
    EXPECT_TRUE(board->users().empty());
    EXPECT_EQ(board->slideLayer(), nullptr);
    // There is no dot row now, so the scroll handler and both jump buttons must cope with a null
    // slide layer and an empty list.
    board->scrollViewDidScroll(board->table());
    strip->menuMeCallback(nullptr);
    strip->menuNo1Callback(nullptr);
    EXPECT_EQ(board->table()->getContentOffset().x, 0);

    SlideLayer* dots = SlideLayer::createWithUsers({});
    // An offset divided by a zero scroll range, 0 / 0, gives NaN, so a dot row without users must
    // accept it as well as a normal share.
    dots->moveByPercent(std::numeric_limits<float>::quiet_NaN());
    dots->moveByPercent(0.5f);
    EXPECT_TRUE(dots->dots().empty());
}
}  // namespace
