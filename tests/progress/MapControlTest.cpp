// The level progress store: a fresh start, the highest open level, the exact progress file read
// back column by column, and damaged files that must neither hang the reader nor leave levels
// without an entry.
#include <gtest/gtest.h>

#include "ProgressFixture.h"

namespace {

// These tests put text into the store, either as an encoded file read by restart() or directly
// through applyText(), and compare the four parallel lists that come out. Index i holds level i +
// 1, and the lists must keep 100 entries whatever was read. Saving goes the other way, through
// toText's line format and the host's encoder, so tests of it decode the file or restart and
// compare. A restart replaces the instance, so the pointer it returns must be used from then on.
class MapControlTest : public ProgressTest {
protected:
    // Stands for a new launch: whatever was changed in memory and not saved is lost, and init()
    // reads the file in the test's folder.
    MapControl* restart() {
        MapControl::resetInstance();
        MapControl::getInstance()->init();
        return MapControl::getInstance();
    }
    // 100 lines, levels 1..completed done with 2 stars and a score of 100 × level.
    static std::string progressText(int completed) {
        std::string text;
        for (int level = 1; level <= 100; ++level) {
            bool done = level <= completed;
            // The line feed goes before each line but the first, so the text ends without one, as
            // the game's own file does. progressText(1) begins "1,1,2,100", then "2,0,0,0".
            if (level > 1) text += '\n';
            text +=
                std::to_string(level) + (done ? ",1,2," : ",0,0,") + std::to_string(done ? 100 * level : 0);
        }
        return text;
    }
};

// The highest open stage is 1 even with nothing completed, while the current level stays 0 because
// none has been entered.
TEST_F(MapControlTest, AFreshStartHasOneHundredLevelsWithOnlyTheFirstOpen) {
    auto* map = restart();
    EXPECT_EQ(map->getCurStageID(), 1);
    EXPECT_EQ(map->getCurLevel(), 0);
    ASSERT_EQ(map->getLevelIds().size(), 100u);
    EXPECT_EQ(map->getLevelIds().front(), 1);
    EXPECT_EQ(map->getLevelIds().back(), 100);
    EXPECT_EQ(map->getStar(), std::vector<int>(100, 0));
    EXPECT_EQ(map->getComplete(), std::vector<bool>(100, false));
    EXPECT_EQ(map->getHighScores(), std::vector<int>(100, 0));
    EXPECT_FALSE(std::filesystem::exists(path(MapControl::kFileName))) << "written first at the first win";
}

// The stage is the last completed level plus one, held at 100: 12 completed opens 13, and both 99
// and 100 completed give 100.
TEST_F(MapControlTest, TheHighestOpenLevelFollowsTheLastCompletedOne) {
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {12, 13}, {99, 100}, {100, 100}};
    for (const auto& [completed, stage] : cases) {
        writeProgress(progressText(completed));
        auto* map = restart();
        EXPECT_EQ(map->getCurStageID(), stage) << completed << " completed";
        EXPECT_EQ(map->getHighScores()[0], completed > 0 ? 100 : 0);
        // With levels completed, the last of them is checked (index completed - 1). With none,
        // index 0 is used, as -1 would give 0 for being out of range and prove nothing.
        EXPECT_EQ(map->getStarsAtIndex(completed > 0 ? completed - 1 : 0), completed > 0 ? 2 : 0);
    }
}

// The columns are level, completed, stars and score. Comparing the decoded text itself, and not
// just a round trip, catches a change made to writer and reader alike, which would leave existing
// saves unreadable.
TEST_F(MapControlTest, WritesTheExactProgressFileAndReadsItBack) {
    auto* map = restart();
    map->getComplete()[0] = true, map->getStar()[0] = 3, map->getHighScores()[0] = 1350;
    map->getComplete()[1] = true, map->getStar()[1] = 1, map->getHighScores()[1] = 420;
    MapControl::saveLevelData();

    std::string file = readFile(MapControl::kFileName);
    ASSERT_EQ(file.rfind("enc:", 0), 0u);
    std::string text = host.secureDecode(file);
    // The first 32 characters cover three full lines and the start of the fourth, so the line
    // feeds between them are checked as well.
    EXPECT_EQ(text.substr(0, 32), "1,1,3,1350\n2,1,1,420\n3,0,0,0\n4,0");
    EXPECT_EQ(text.substr(text.size() - 19), "\n99,0,0,0\n100,0,0,0") << "no line feed after the last line";
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 99);

    map = restart();
    EXPECT_EQ(map->getCurStageID(), 3);
    EXPECT_EQ(map->getHighScores()[0], 1350);
    EXPECT_EQ(map->getStar()[1], 1);
    EXPECT_TRUE(map->getComplete()[1]);
    EXPECT_FALSE(map->getComplete()[2]);
}

TEST_F(MapControlTest, EveryLevelsFourColumnsAreReadBackInTheirOwnPlaces) {
    // Levels 1-60 won with stars 1-3 in turn and a score of their own: a reader that swaps the
    // completion and star columns, or drops one, shows here.
    auto* map = restart();
    for (int i = 0; i < 60; ++i) {
        map->getComplete()[i] = true;
        // Stars run 1, 2, 3, 1 and so on, and scores step by 7 from 1000 to 1413, so no two levels
        // share a score and a shifted row cannot pass.
        map->getStar()[i] = 1 + i % 3;
        map->getHighScores()[i] = 1000 + 7 * i;
    }
    // The lists are copied by value, because restart() drops the instance that holds them.
    const auto ids = map->getLevelIds();
    const auto complete = map->getComplete();
    const auto stars = map->getStar();
    const auto scores = map->getHighScores();
    MapControl::saveLevelData();

    map = restart();
    EXPECT_EQ(map->getLevelIds(), ids);
    EXPECT_EQ(map->getComplete(), complete);
    EXPECT_EQ(map->getStar(), stars);
    EXPECT_EQ(map->getHighScores(), scores);
    EXPECT_EQ(map->getCurStageID(), 61);
}

struct DamagedFile {
    // The kept count is the run of completed levels from the first entry on, which matches the
    // records read since each readable record here is marked completed.
    const char* name;
    std::string text;
    size_t recordsKept;
    int stage;
};

// What the reader keeps of a text that is not whole (a file holding one is moved aside instead and
// never reaches it: SaveDamageTest).
TEST_F(MapControlTest, ADamagedTextKeepsWhatItCouldReadAndStartsTheRestFresh) {
    std::string thousandLines;
    for (int i = 1; i <= 1000; ++i) thousandLines += std::to_string(i) + ",1,3,5\n";
    // A record counts only with all four columns, so "3,1," is dropped and two remain. Reading
    // ends at the first bad line: the good level 3 after "x" is not taken. Level 2147483647 gives
    // stage 100, so the step to the next level must neither overflow nor pass the cap, and level
    // -5 still gives stage 1.
    const DamagedFile cases[] = {
        {"empty", "", 0, 1},
        {"white space only", " \n\n\t ", 0, 1},
        {"truncated mid-record", "1,1,3,500\n2,1,2,400\n3,1,", 2, 3},
        {"garbage", "\x7f\x80 hello, world", 0, 1},
        {"a bad line stops the reading", "1,1,1,10\nx,1,1,10\n3,1,1,10", 1, 2},
        {"carriage returns and spaces", "1,1,3,90\r\n 2,1, 2,\t80\r\n", 2, 3},
        {"more lines than levels", thousandLines, 100, 100},
        {"huge numbers and bad stars", "1,1,99,99999999999999\n2147483647,1,-4,1", 2, 100},
        {"negative level", "-5,1,1,1", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // There is no init() here, so the entries come from applyText() alone.
        MapControl::resetInstance();
        auto* map = MapControl::getInstance();
        map->applyText(c.text);
        ASSERT_EQ(map->getLevelIds().size(), 100u);
        ASSERT_EQ(map->getStar().size(), 100u);
        ASSERT_EQ(map->getComplete().size(), 100u);
        ASSERT_EQ(map->getHighScores().size(), 100u);
        EXPECT_EQ(map->getCurStageID(), c.stage);
        size_t kept = 0;
        while (kept < 100 && map->getComplete()[kept]) ++kept;
        EXPECT_EQ(kept, c.recordsKept);
        for (int s : map->getStar()) EXPECT_TRUE(s >= 0 && s <= 3);
        EXPECT_EQ(map->getLevelIds()[99], 100) << "fresh entries continue the numbering";
    }
    // The same limits hold when the text comes through the file: 99 stars become 3 and the
    // oversized score becomes INT_MAX.
    writeProgress("1,1,99,99999999999999");
    auto* map = restart();
    EXPECT_EQ(map->getStar()[0], 3);
    EXPECT_EQ(map->getHighScores()[0], INT_MAX);
}

// The host decodes text without its "enc:" mark to an empty string, so readable plain progress is
// not accepted and all levels start unplayed.
TEST_F(MapControlTest, AnUndecodableFileStartsFresh) {
    writeFile(MapControl::kFileName, "1,1,3,100\n2,1,3,100");  // plain text, not the encoder's output
    auto* map = restart();
    EXPECT_EQ(map->getCurStageID(), 1);
    EXPECT_EQ(map->getComplete(), std::vector<bool>(100, false));
}

// Two failures are tried in turn, a fault in the write step and an encoder that answers with
// nothing. Neither may touch the file already there, so the restart finds level 1 won and stage 2,
// without the second win held only in memory.
TEST_F(MapControlTest, AFailedWriteKeepsThePreviousFile) {
    auto* map = restart();
    map->getComplete()[0] = true;
    MapControl::saveLevelData();
    const std::string good = readFile(MapControl::kFileName);

    map->getComplete()[1] = true;
    gx::FileUtils::getInstance().setWriteFaultHook([](gx::FileUtils::WriteStep s) {
        return s == gx::FileUtils::WriteStep::Write;  // a full disk
    });
    MapControl::saveLevelData();
    // The hook is removed so that the second save can fail only through the encoder.
    gx::FileUtils::getInstance().setWriteFaultHook(nullptr);
    host.refuse = true;
    MapControl::saveLevelData();
    // Decoding refuses as well while this is set, so it must be off before the restart reads the
    // file.
    host.refuse = false;
    EXPECT_EQ(readFile(MapControl::kFileName), good);
    EXPECT_EQ(restart()->getCurStageID(), 2);
}

// Index 99 is the last level; 100 and -1 lie just outside on either side and answer 0 instead of
// reading past the list.
TEST_F(MapControlTest, StarsAtAnIndexOutsideTheListAreZero) {
    auto* map = restart();
    map->getStar()[99] = 2;
    EXPECT_EQ(map->getStarsAtIndex(99), 2);
    EXPECT_EQ(map->getStarsAtIndex(100), 0);
    EXPECT_EQ(map->getStarsAtIndex(-1), 0);
}

}  // namespace
