// Stage file reader: field order and signedness, negative counts, the bottom-up cell lookup, short
// files, missing files, the search-path name and independent copies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "board/LevelConfig.h"
#include "board/levelfile/StageWriter.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

using levelc::LevelSource;
using levelc::StageWriter;

// A level with something in every block, written without the compiler's rule checks.
LevelSource fullLevel() {
    LevelSource level;
    level.moves = 25;
    level.targets = {TargetConfig(1, 2, 30), TargetConfig(2, 0, 6), TargetConfig(1, 16, -3)};
    // The values are picked to show a wrong width or sign: 70000 does not fit in 16 bits, 300 and
    // -300 do not fit in one byte, and each list but the seeds has a negative number somewhere.
    level.starScores = {1000, 2500, -7, 70000};
    level.spawnWeights = {JellyProbabilityConfig(2, 40), JellyProbabilityConfig(16, 10),
                          JellyProbabilityConfig(-300, -5)};
    level.seeds = {SeedConfig(5, 2), SeedConfig(300, 0)};
    level.columns = 3;
    level.rows = 2;
    // Cells are in file order, a whole row at a time: 101, 502, -1000 is the first row and 300,
    // 905, 0 the second. The count has to be columns times rows, here 3 x 2 = 6.
    level.cells = {101, 502, -1000, 300, 905, 0};
    return level;
}

// Most tests write a level with StageWriter and read it back, which would miss a mistake that
// writer and reader share. The tests with literal bytes, and the expected file sizes, pin down the
// format itself. The fixture only keeps the log quiet, and turns it on again because the switch is
// global.
class LevelConfigTest : public ::testing::Test {
protected:
    void SetUp() override { gx::setLogEnabled(false); }
    void TearDown() override { gx::setLogEnabled(true); }
};

TEST_F(LevelConfigTest, SmallestFileIsTwentyOneBytesAndOneCell) {
    LevelSource level;
    level.moves = 9;
    level.starScores = {10, 20, 30};
    level.columns = 1;
    level.rows = 1;
    level.cells = {101};
    std::vector<uint8_t> bytes = StageWriter::write(level);
    // Seven single bytes (moves, four block counts, columns, rows), three thresholds of 4 bytes
    // and one cell of 2 bytes: 7 + 12 + 2 = 21.
    ASSERT_EQ(bytes.size(), 21u);

    LevelConfig config;
    config.initFromData(bytes);
    EXPECT_EQ(config.moves, 9);
    EXPECT_TRUE(config.targets.empty());
    EXPECT_EQ(config.starScores, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(config.columns, 1);
    EXPECT_EQ(config.rows, 1);
    EXPECT_EQ(config.cells, std::vector<int>{101});
}

TEST_F(LevelConfigTest, ReadsEveryBlockInFileOrderWithSignedValues) {
    std::vector<uint8_t> bytes = StageWriter::write(fullLevel());
    // The seven single bytes, then 4 for each target, 4 for each threshold, 3 for each weight, 3
    // for each seed and 2 for each cell: 7 + 12 + 16 + 9 + 6 + 12 = 62.
    EXPECT_EQ(bytes.size(), 7u + 4 * 3 + 4 * 4 + 3 * 3 + 3 * 2 + 2 * 6);

    LevelConfig config;
    config.initFromData(bytes);
    EXPECT_EQ(config.getMoves(), 25);
    ASSERT_EQ(config.getTargets().size(), 3u);
    EXPECT_EQ(config.getTargets()[1].getTargetType(), 2);
    EXPECT_EQ(config.getTargets()[0].getTargetId(), 2);
    EXPECT_EQ(config.getTargets()[0].getTargetValue(), 30);
    EXPECT_EQ(config.getTargets()[2].getTargetValue(), -3);
    EXPECT_EQ(config.getStarScores(), (std::vector<int>{1000, 2500, -7, 70000}));
    ASSERT_EQ(config.getJellyProbabilities().size(), 3u);
    EXPECT_EQ(config.getJellyProbabilities()[1].getJellyId(), 16);
    EXPECT_EQ(config.getJellyProbabilities()[2].getJellyId(), -300);
    EXPECT_EQ(config.getJellyProbabilities()[2].getJellyProbability(), -5);
    ASSERT_EQ(config.getSeeds().size(), 2u);
    EXPECT_EQ(config.getSeeds()[1].getSeedMove(), 300);
    EXPECT_EQ(config.getSeeds()[0].getSeedCount(), 2);
    EXPECT_EQ(config.getCells(), (std::vector<int>{101, 502, -1000, 300, 905, 0}));
    EXPECT_TRUE(config.hasCompleteGrid());
}

TEST_F(LevelConfigTest, TheFirstRowOfTheFileIsTheTopOfTheBoard) {
    LevelConfig config;
    config.initFromData(StageWriter::write(fullLevel()));
    // Rows count from the bottom while the file starts at the top, so the index is (rows - 1 -
    // row) * columns + col. Row 1 gives (2 - 1 - 1) * 3 + 0 = 0, the value 101; cell (0, 1) gives
    // 1 * 3 + 1 = 4, the value 905.
    EXPECT_EQ(config.getCell(1, 0), 101);  // top-left
    EXPECT_EQ(config.getCell(1, 2), -1000);
    EXPECT_EQ(config.getCell(0, 0), 300);  // bottom-left
    EXPECT_EQ(config.getCell(0, 1), 905);
    // One step outside on each side. Row and column need their own checks: (0, -1) works out to
    // index 2, which is inside the list and would return -1000 from the end of the row above.
    for (auto [row, col] : std::vector<std::pair<int, int>>{{-1, 0}, {2, 0}, {0, 3}, {0, -1}}) {
        EXPECT_EQ(config.getCell(row, col), 0) << row << "," << col;
    }
}

TEST_F(LevelConfigTest, ReadIntsAreLittleEndianAndSigned) {
    const std::vector<uint8_t> data = {0x18, 0xFC, 0xFF, 0x80, 0x01, 0x00, 0x00, 0x80};
    // The low byte comes first: 0x18, 0xFC is 0xFC18, which is -1000 as a signed 16-bit number.
    EXPECT_EQ(LevelConfig::readInt16_t(data, 0), -1000);
    EXPECT_EQ(LevelConfig::readInt8_t(data, 2), -1);
    EXPECT_EQ(LevelConfig::readInt8_t(data, 3), -128);
    // The same byte that was -128 alone is now the low half of 0x0180, so only the top byte of a
    // value decides its sign. The odd offset shows that reads need no alignment.
    EXPECT_EQ(LevelConfig::readInt16_t(data, 3), 0x0180);
    EXPECT_EQ(LevelConfig::readInt32_t(data, 4), INT32_MIN + 1);
    // Reads that would run past the end give 0 instead of touching memory beyond the data.
    EXPECT_EQ(LevelConfig::readInt32_t(data, 5), 0);
    EXPECT_EQ(LevelConfig::readInt16_t(data, 7), 0);
    EXPECT_EQ(LevelConfig::readInt8_t(data, 8), 0);
}

TEST_F(LevelConfigTest, NegativeCountsAreEmptyBlocksOfOneByte) {
    // moves 12, T = 0x80, N = 3 thresholds, J = 0xFF, S = 0x90, a 1 x 1 board of code 0xFC18.
    const std::vector<uint8_t> data = {12, 0x80, 3, 1, 0,    0,    0,    2,    0,    0,   0,
                                       3,  0,    0, 0, 0xFF, 0x90, 0x01, 0x01, 0x18, 0xFC};
    LevelConfig config;
    config.initFromData(data);
    EXPECT_EQ(config.moves, 12);
    // As a signed byte 0x80 is -128. Taken as unsigned it would ask for 128 targets and swallow
    // the rest of the data.
    EXPECT_TRUE(config.targets.empty());
    // The right thresholds here show that the negative target count used up its own byte and
    // nothing more.
    EXPECT_EQ(config.starScores, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(config.jellyProbabilities.empty());
    EXPECT_TRUE(config.seeds.empty());
    EXPECT_EQ(config.cells, std::vector<int>{-1000});
}

TEST_F(LevelConfigTest, BoardSizes) {
    struct Case {
        // Sizes take one signed byte in the file, so -128 is the lowest that can be stored.
        int8_t columns, rows;
        int wantColumns, wantRows;
    };
    // Negative sizes are an empty board; oversized boards are kept for the board to refuse.
    for (Case c :
         {Case{-1, 4, 0, 4}, Case{4, -128, 4, 0}, Case{-3, -3, 0, 0}, Case{9, 9, 9, 9}, Case{0, 5, 0, 5}}) {
        LevelSource level;
        level.columns = c.columns;
        level.rows = c.rows;
        // The writer gets as many cells as the reader should expect once a negative size has
        // become 0: none for -1 x 4, 81 for 9 x 9.
        level.cells.assign(static_cast<size_t>(c.wantColumns * c.wantRows), 101);
        LevelConfig config;
        config.initFromData(StageWriter::write(level));
        EXPECT_EQ(config.columns, c.wantColumns);
        // Each size is corrected by itself: -1 x 4 keeps its 4 rows although the board has no
        // cells.
        EXPECT_EQ(config.rows, c.wantRows);
        EXPECT_EQ(config.cells.size(), static_cast<size_t>(c.wantColumns * c.wantRows));
        // An empty board counts as complete, since it needs 0 cells and has 0.
        EXPECT_TRUE(config.hasCompleteGrid());
    }
}

TEST_F(LevelConfigTest, ANegativeSizeAtTheVeryEndIsStillAnEmptyBoard) {
    LevelConfig config;
    // Moves 5, four empty blocks, then 0xAD, which is 173 - 256 = -83. There is no byte for the
    // rows, so they stay 0.
    config.initFromData({5, 0, 0, 0, 0, 0xAD});  // the file ends right after columns = -83
    EXPECT_EQ(config.columns, 0);
    EXPECT_EQ(config.rows, 0);
    EXPECT_TRUE(config.cells.empty());
}

// Every list of the short read must be the start of the full read's list, and no block may be
// filled while an earlier one is incomplete.
TEST_F(LevelConfigTest, EveryTruncationKeepsWhatWasReadBeforeTheEnd) {
    const std::vector<uint8_t> bytes = StageWriter::write(fullLevel());
    LevelConfig full;
    full.initFromData(bytes);

    // The caller passes the comparison in, because the config entries are compared through their
    // getters. A part longer than the whole is never a prefix, and that test also keeps whole[i]
    // in range.
    auto isPrefix = [](const auto& part, const auto& whole, auto same) {
        if (part.size() > whole.size()) return false;
        for (size_t i = 0; i < part.size(); ++i) {
            if (!same(part[i], whole[i])) return false;
        }
        return true;
    };
    auto sameTarget = [](const TargetConfig& a, const TargetConfig& b) {
        return a.getTargetType() == b.getTargetType() && a.getTargetId() == b.getTargetId() &&
               a.getTargetValue() == b.getTargetValue();
    };
    auto sameInt = [](int a, int b) { return a == b; };
    auto sameWeight = [](const JellyProbabilityConfig& a, const JellyProbabilityConfig& b) {
        return a.getJellyId() == b.getJellyId() && a.getJellyProbability() == b.getJellyProbability();
    };
    auto sameSeed = [](const SeedConfig& a, const SeedConfig& b) {
        return a.getSeedMove() == b.getSeedMove() && a.getSeedCount() == b.getSeedCount();
    };

    // The full length is left out, because the checks below expect the grid to be unfinished.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        LevelConfig part;
        part.initFromData(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
        // Moves is the first byte, so only the empty file loses it.
        EXPECT_EQ(part.moves, length >= 1 ? full.moves : 0);
        EXPECT_TRUE(isPrefix(part.targets, full.targets, sameTarget));
        EXPECT_TRUE(isPrefix(part.starScores, full.starScores, sameInt));
        EXPECT_TRUE(isPrefix(part.jellyProbabilities, full.jellyProbabilities, sameWeight));
        EXPECT_TRUE(isPrefix(part.seeds, full.seeds, sameSeed));
        EXPECT_TRUE(isPrefix(part.cells, full.cells, sameInt));
        // An entry in one block proves that the reader got past the block before it, so that one
        // must have its full size. This works because every block of fullLevel() has entries.
        if (!part.starScores.empty()) {
            EXPECT_EQ(part.targets.size(), full.targets.size());
        }
        if (!part.jellyProbabilities.empty()) {
            EXPECT_EQ(part.starScores.size(), full.starScores.size());
        }
        if (!part.seeds.empty()) {
            EXPECT_EQ(part.jellyProbabilities.size(), full.jellyProbabilities.size());
        }
        // The rows are read after the seeds, so a row count other than 0 means the seeds are all
        // there.
        if (part.rows != 0) {
            EXPECT_EQ(part.seeds.size(), full.seeds.size());
        }
        // A cut before the rows leaves an empty board, which counts as complete, so the grid is
        // only judged once the rows are known. From there at least one of the six cells is
        // missing.
        EXPECT_FALSE(part.hasCompleteGrid() && part.rows != 0);
        EXPECT_EQ(part.getCell(0, 2), 0);  // the bottom-right cell is the last value of the file
    }
}

TEST_F(LevelConfigTest, InitReadsTheNumberedStageFileFromTheSearchPath) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("glim_stage_test_" + std::to_string(::getpid()));
    fs::create_directories(dir / "stagedata");
    std::vector<uint8_t> bytes = StageWriter::write(fullLevel());
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before init() reads them. Binary mode keeps them from being translated.
    std::ofstream(dir / "stagedata" / "stage_7", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Stage names are relative, such as stagedata/stage_7, and are found by trying them under the
    // search paths.
    gx::FileUtils::getInstance().addSearchPath(dir.string());

    EXPECT_EQ(LevelConfig::stageFileName(7), "stagedata/stage_7");
    LevelConfig config;
    config.init(7);
    EXPECT_EQ(config.moves, 25);

    // A missing level leaves everything empty, also when the object held a level before.
    config.init(8);
    EXPECT_EQ(config.moves, 0);
    EXPECT_EQ(config.columns, 0);
    EXPECT_EQ(config.rows, 0);
    EXPECT_TRUE(config.targets.empty() && config.starScores.empty() && config.jellyProbabilities.empty() &&
                config.seeds.empty() && config.cells.empty());

    // Two reads are independent: using up seeds on one leaves the other alone.
    LevelConfig first, second;
    first.init(7);
    second.init(7);
    // getSeeds() gives access to the stored list itself, so this changes the first object's seed
    // from 2 to 0. Shared storage would show up as 0 in the second.
    first.getSeeds()[0].setSeedCount(0);
    EXPECT_EQ(second.getSeeds()[0].getSeedCount(), 2);

    // The search paths belong to the one shared FileUtils, so they are cleared before the
    // directory goes and later tests do not look there.
    gx::FileUtils::getInstance().clearSearchPaths();
    fs::remove_all(dir);
}

}  // namespace
