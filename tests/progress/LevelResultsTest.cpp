// The progress written around one level attempt: the life charged on entry, the win's level
// entry and lifetime totals, and the saves made when the win dialog shows.
#include <gtest/gtest.h>

#include <climits>

#include "ProgressFixture.h"
#include "progress/LevelResults.h"

namespace {

// Each test drives spendLifeOnLevelEntry(), recordLevelWin() and saveWinProgress() against the two
// singletons, then checks the getters and, where a save matters, the file on disk.
// recordLevelWin() changes level entries and totals in memory, and saveWinProgress() writes them
// out, so a test that reads progress back from disk must call both in that order. The base SetUp()
// has to run first: it points the file layer at an empty folder and drops the old instances, so
// the two init() calls start from nothing.
class LevelResultsTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        MapControl::getInstance()->init();
        GameDataSaver::getInstance()->init();
    }
};

// A fresh record holds five lives, so one entry leaves four. The JSON is decoded from the file
// without any saveData() here, which proves that the entry itself saved. With no life left, a
// further entry must stay at 0 and not go negative.
TEST_F(LevelResultsTest, EnteringALevelSpendsALifeAndSavesAtOnce) {
    auto* saver = GameDataSaver::getInstance();
    spendLifeOnLevelEntry();
    EXPECT_EQ(saver->getCurLives(), 4);
    EXPECT_EQ(saver->getDisplayTime(), 1800) << "the countdown starts from what the timer held";
    EXPECT_NE(savedJson().find("\"curLives\":4"), std::string::npos);

    saver->setCurLives(0);
    spendLifeOnLevelEntry();
    EXPECT_EQ(saver->getCurLives(), 0);
}

// Level 5 lives at index 4. The level entry keeps the maximum of old and new, while the counters
// add up and skip values of zero or less: bombs go 10 + 2 = 12, and ices stay at 1 although the
// win carries -1.
TEST_F(LevelResultsTest, AWinKeepsTheBetterResultAndAddsOnlyPositiveCounters) {
    auto* map = MapControl::getInstance();
    auto* saver = GameDataSaver::getInstance();
    map->getStar()[0] = 3;
    map->getStar()[4] = 2;
    map->getHighScores()[4] = 900;
    saver->setTotalFishes(4), saver->setTotalBombs(10), saver->setTotalIces(1);

    LevelWinStats win;
    win.level = 5, win.stars = 1, win.totalPoints = 12345, win.bombs = 2, win.circles = 0, win.ices = -1;
    win.hammers = 1, win.magic = 3, win.anchorTarget = 6;
    // 12345 points give 1234, which beats the 900 stored. Stars are summed over the levels: 3 at
    // level 1 plus the 2 kept at level 5 make 5. The anchor target of 6 is added to the 4 fishes
    // held, giving 10.
    LevelWinTotals totals = recordLevelWin(win);

    EXPECT_TRUE(map->getComplete()[4]);
    EXPECT_EQ(map->getStar()[4], 2) << "fewer stars never replace more";
    EXPECT_EQ(map->getHighScores()[4], 1234) << "a tenth of the points, truncated";
    EXPECT_EQ(totals.stars, 5);
    EXPECT_EQ(saver->getTotalStars(), 5);
    EXPECT_EQ(saver->getTotalBombs(), 12);
    EXPECT_EQ(saver->getTotalCircles(), 0);
    EXPECT_EQ(saver->getTotalIces(), 1);
    EXPECT_EQ(saver->getTotalHammers(), 1);
    EXPECT_EQ(saver->getTotalMaigic(), 3);
    EXPECT_EQ(totals.fishes, 6);
    EXPECT_EQ(saver->getTotalFishes(), 10);
    EXPECT_FALSE(std::filesystem::exists(path(MapControl::kFileName))) << "the win dialog writes the files";

    // Now the stars improve and the score does not: 5000 points are only 500 against 1234. Each
    // field is therefore compared on its own, not the result as a whole.
    win.stars = 3, win.totalPoints = 5000, win.anchorTarget = -1;
    recordLevelWin(win);
    EXPECT_EQ(map->getStar()[4], 3);
    EXPECT_EQ(map->getHighScores()[4], 1234) << "a lower score never replaces a higher one";
    EXPECT_EQ(saver->getTotalFishes(), 10) << "a level without anchors adds no fishes";

    // Level 101 would be index 100, one past the end, so the lists must neither be written there
    // nor grow.
    win.level = 101;  // no such level: only the totals change
    recordLevelWin(win);
    EXPECT_EQ(map->getComplete().size(), 100u);
}

// The returned total counts this install's levels only, while the saved total is the larger of
// that sum and what it already held. The first win gives 1, so 5 stays; with 2 stars on each of
// levels 2 to 4 the sum is 1 + 3 × 2 = 7, which passes 5.
TEST_F(LevelResultsTest, AWinNeverLowersAStarTotalTheCloudBroughtIn) {
    auto* saver = GameDataSaver::getInstance();
    saver->setTotalStars(5);  // stars won on another install, merged from the cloud copy
    LevelWinStats win;
    win.level = 1, win.stars = 1, win.totalPoints = 100;
    EXPECT_EQ(recordLevelWin(win).stars, 1);
    EXPECT_EQ(saver->getTotalStars(), 5);
    for (int level = 2; level <= 4; ++level) MapControl::getInstance()->getStar()[level - 1] = 2;
    recordLevelWin(win);
    EXPECT_EQ(saver->getTotalStars(), 7) << "this install's own stars raise it once they pass it";
}

// Entry takes the lives from 5 to 4 and the dialog brings them back to 5. The second call shows
// the cap, since the refund itself is repeated.
TEST_F(LevelResultsTest, TheWinDialogGivesTheLifeBackAndWritesBothFiles) {
    auto* saver = GameDataSaver::getInstance();
    spendLifeOnLevelEntry();
    LevelWinStats win;
    win.level = 1, win.stars = 2, win.totalPoints = 4000;
    recordLevelWin(win);
    saveWinProgress();
    EXPECT_EQ(saver->getCurLives(), 5);
    saveWinProgress();
    EXPECT_EQ(saver->getCurLives(), 5) << "never above five";

    // Dropping the instance forces the next values to come from the file: level 1 won opens stage
    // 2, and 4000 points read back as 400.
    MapControl::resetInstance();
    MapControl::getInstance()->init();
    EXPECT_EQ(MapControl::getInstance()->getCurStageID(), 2);
    EXPECT_EQ(MapControl::getInstance()->getHighScores()[0], 400);
    EXPECT_NE(savedJson().find("\"curLives\":5"), std::string::npos);
}

TEST_F(LevelResultsTest, AKillBetweenTheWinsTwoFilesNeverLosesTheLevel) {
    // What a kill leaves at each write of the win's saves is the folder as it is when that write
    // begins: each such folder, read by a fresh start, has the level won or shows no win at all.
    spendLifeOnLevelEntry();
    LevelWinStats win;
    win.level = 1, win.stars = 2, win.totalPoints = 4000;
    recordLevelWin(win);
    std::vector<std::filesystem::path> kills;
    // The hook is called at the steps of a file write, and returning false lets the write go on.
    // Only the Open step is copied, so each copy shows the folder just before one write begins.
    gx::FileUtils::getInstance().setWriteFaultHook([&](gx::FileUtils::WriteStep step) {
        if (step != gx::FileUtils::WriteStep::Open) return false;
        // The copies sit beside the folder and not in it, so that no copy ends up inside a later
        // one. The base TearDown() does not know them, hence their removal in the loop below.
        const std::filesystem::path at = folder.string() + "-kill" + std::to_string(kills.size());
        std::filesystem::remove_all(at);
        std::filesystem::create_directories(at);
        for (const auto& f : std::filesystem::directory_iterator(folder))
            if (f.is_regular_file()) std::filesystem::copy_file(f.path(), at / f.path().filename());
        kills.push_back(at);
        return false;
    });
    saveWinProgress();
    // The hook must be gone before the replay, or a write made there would append to the list
    // being walked.
    gx::FileUtils::getInstance().setWriteFaultHook(nullptr);
    // Two files are written, so there are at least two copies. The later one is the interesting
    // state, with the first file new and the second still old.
    ASSERT_GE(kills.size(), 2u);
    for (const auto& at : kills) {
        SCOPED_TRACE(at.filename().string());
        for (const auto& f : std::filesystem::directory_iterator(folder))
            std::filesystem::remove_all(f.path());
        for (const auto& f : std::filesystem::directory_iterator(at))
            std::filesystem::copy_file(f.path(), folder / f.path().filename());
        std::filesystem::remove_all(at);
        // Both instances are dropped so that init() reads the restored copy, as a new process
        // would.
        GameDataSaver::resetInstance();
        MapControl::resetInstance();
        MapControl::getInstance()->init();
        GameDataSaver::getInstance()->init();
        const bool won = MapControl::getInstance()->getComplete()[0];
        const bool counted = savedJson().find("\"totalStars\":2") != std::string::npos;
        // Only one mix is forbidden: a record counting the 2 stars while level 1 is still open.
        // Writing the record before the level file would produce just that in the second copy. The
        // reverse, a level won but not yet counted, is accepted.
        EXPECT_TRUE(won || !counted) << "the record counts the win's stars, the level is not won";
    }
}

// Sums stop at the limits of int: INT_MAX + 5 bombs stay at INT_MAX, and INT_MAX - 1 fishes plus 7
// end there too. A negative total is not reset, it just counts up by one from INT_MIN. Lives are
// brought into 0 to 5 whichever way they were out of range.
TEST_F(LevelResultsTest, CountersAtTheEdgesOfIntStopThereInsteadOfWrapping) {
    // Values a damaged or hand-edited save can hold; a wrapped sum is undefined behaviour.
    auto* saver = GameDataSaver::getInstance();
    saver->setCurLives(INT_MIN);
    spendLifeOnLevelEntry();
    EXPECT_EQ(saver->getCurLives(), 0);
    saver->setCurLives(INT_MAX);
    saveWinProgress();
    EXPECT_EQ(saver->getCurLives(), 5);

    saver->setTotalBombs(INT_MAX), saver->setTotalFishes(INT_MAX - 1), saver->setTotalToolbombs(INT_MIN);
    LevelWinStats win;
    win.level = 1, win.bombs = 5, win.anchorTarget = 7, win.toolBombs = 1;
    recordLevelWin(win);
    EXPECT_EQ(saver->getTotalBombs(), INT_MAX);
    EXPECT_EQ(saver->getTotalFishes(), INT_MAX);
    EXPECT_EQ(saver->getTotalToolbombs(), INT_MIN + 1);
}

}  // namespace
