// Level sources and the compiler: the text format, every rule the compiler enforces, and the
// round trip text -> stage bytes -> LevelConfig -> decompiled text -> the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "board/LevelConfig.h"
#include "board/levelfile/StageWriter.h"
#include "engine/base/Log.h"
#include "progress/MapControl.h"

namespace {

using levelc::Diagnostic;

const char* kSample = R"(# a comment line
moves 20          # trailing comment
target green 12
target ice 2
target anchor 1
target raw 6 3 1
stars 100 200 300
spawn green 30 yellow 30
spawn anchor 10 red 30
seed 4 2
grid
  .  G  ~  H
  R~ Y! A  =150
  #  h  \  /
end
)";

std::vector<uint8_t> compileOrFail(const std::string& text) {
    std::vector<Diagnostic> errors;
    std::vector<uint8_t> bytes = levelc::compileLevel(text, &errors);
    for (const Diagnostic& e : errors) ADD_FAILURE() << "line " << e.line << ": " << e.message;
    return bytes;
}

TEST(LevelText, ParsesEveryKeywordAndCellSymbol) {
    levelc::ParseResult parsed = levelc::parseLevel(kSample);
    ASSERT_TRUE(parsed.ok()) << parsed.errors[0].message;
    const levelc::LevelSource& level = parsed.level;
    EXPECT_EQ(level.moves, 20);
    ASSERT_EQ(level.targets.size(), 4u);
    EXPECT_EQ(level.targets[0].getTargetType(), 1);
    EXPECT_EQ(level.targets[0].getTargetId(), 2);
    EXPECT_EQ(level.targets[1].getTargetType(), 2);
    EXPECT_EQ(level.targets[2].getTargetId(), 16);
    EXPECT_EQ(level.targets[3].getTargetType(), 6);
    EXPECT_EQ(level.starScores, (std::vector<int>{100, 200, 300}));
    ASSERT_EQ(level.spawnWeights.size(), 4u);
    EXPECT_EQ(level.spawnWeights[2].getJellyId(), 16);
    EXPECT_EQ(level.spawnWeights[3].getJellyProbability(), 30);
    ASSERT_EQ(level.seeds.size(), 1u);
    EXPECT_EQ(level.columns, 4);
    EXPECT_EQ(level.rows, 3);
    EXPECT_EQ(level.cells, (std::vector<int>{101, 502, 201, 300, 606, 903, 516, 150, 0, 400, 700, 800}));
}

TEST(LevelText, RoundTripGivesTheSameBytes) {
    std::vector<uint8_t> bytes = compileOrFail(kSample);
    ASSERT_FALSE(bytes.empty());

    LevelConfig config;
    config.initFromData(bytes);
    EXPECT_EQ(config.moves, 20);
    EXPECT_EQ(config.getCell(0, 3), 800);  // the last row of the text is the bottom of the board
    EXPECT_EQ(config.getCell(1, 3), 150);
    EXPECT_EQ(config.getCell(2, 0), 101);

    std::string text = levelc::writeLevelText(levelc::levelFromConfig(config));
    EXPECT_EQ(compileOrFail(text), bytes) << text;
}

TEST(LevelText, SyntaxErrorsNameTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"moves 10\nbogus 3\n", 2, "unknown keyword"},
        {"moves ten\n", 1, "not a whole number"},
        {"moves 200\n", 1, "outside"},
        {"moves 5\nmoves 6\n", 2, "twice"},
        {"moves 5\ntarget mauve 3\n", 2, "unknown colour"},
        {"moves 5\nspawn green\n", 2, "pairs"},
        {"moves 5\ntarget 300 4\n", 2, "outside -128..127"},
        {"grid\n . . \n . Z \nend\n", 3, "unknown cell symbol \"Z\""},
        {"grid\n . . .\n . .\nend\n", 3, "row has 2 cells"},
        {"grid\n . .\n", 1, "not closed"},
    };
    for (const Case& c : cases) {
        levelc::ParseResult parsed = levelc::parseLevel(c.text);
        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.errors[0].line, c.line) << c.text;
        EXPECT_NE(parsed.errors[0].message.find(c.reason), std::string::npos) << parsed.errors[0].message;
    }
}

// A sound level with one line swapped for a broken one; the checker must name that line.
TEST(LevelRules, BrokenLevelsAreRefusedWithTheirReason) {
    const std::string base[] = {
        "moves 20", "target green 5", "stars 100 200 300", "spawn green 50 red 50", "grid", " . .", " . .",
        "end"};
    auto levelWith = [&](int index, const std::string& line) {
        std::string text;
        for (int i = 0; i < 8; ++i) text += (i == index ? line : base[i]) + "\n";
        return text;
    };
    {
        std::vector<Diagnostic> errors;
        EXPECT_FALSE(levelc::compileLevel(levelWith(-1, ""), &errors).empty());
        EXPECT_TRUE(errors.empty());
    }
    struct Case {
        int index;
        std::string line;
        int wantLine;
        const char* reason;
    };
    const Case cases[] = {
        {2, "stars 100 200", 3, "three star thresholds"},
        {2, "stars 100 300 300", 3, "must increase"},
        {2, "stars 300 200 400", 3, "must increase"},
        {3, "spawn green 60 red 50", 4, "more than 100"},
        {3, "spawn anchor 100", 4, "only yield anchors"},
        {3, "spawn anchor 40", 4, "only yield anchors"},
        {3, "spawn green 50 green 50", 4, "listed twice"},
        {3, "spawn green -5 red 50", 4, "negative"},
        {1, "target blue 5", 2, "never appear"},
        {1, "target ice 1", 2, "ice cells"},
        {1, "target anchor 2", 2, "no anchor can appear"},
        {5, " . . . . . . . . .", 5, "at most 8 x 8"},
        {5, " # #", 5, "no piece"},
    };
    for (const Case& c : cases) {
        std::string text = levelWith(c.index, c.line);
        if (c.index == 5) {
            // Change every grid row so the board stays rectangular.
            text = levelWith(-1, "");
            std::string row = c.line;
            text.replace(text.find(" . .\n . .\n"), 10, row + "\n" + row + "\n");
        }
        std::vector<Diagnostic> errors;
        EXPECT_TRUE(levelc::compileLevel(text, &errors).empty()) << text;
        ASSERT_FALSE(errors.empty()) << text;
        EXPECT_EQ(errors[0].line, c.wantLine) << errors[0].message;
        EXPECT_NE(errors[0].message.find(c.reason), std::string::npos) << errors[0].message;
    }
    // Cells below an outside cell or a slope are refused unless a slope beside them slides pieces in.
    struct GridCase {
        const char* grid;
        int wantLine;  // 0: accepted
    };
    const GridCase grids[] = {
        {" . .\n # .\n . .\n", 8},         // nothing can reach the bottom-left cell
        {" . .\n / .\n . .\n", 8},         // nor below a slope
        {" . # .\n \\ . .\n", 0},          // the slope on the left slides pieces into the cell below "#"
        {" . # .\n . . /\n", 0},           // and so does a mirrored slope on the right
        {" . # .\n . . .\n \\ . .\n", 7},  // but only into cells level with it or lower
        {" . .\n # .\n # .\n", 0},         // outside cells below outside cells are fine
    };
    for (const GridCase& g : grids) {
        std::string text = "moves 20\ntarget green 5\nstars 1 2 3\nspawn green 50 red 50\ngrid\n" +
                           std::string(g.grid) + "end\n";
        std::vector<Diagnostic> errors;
        levelc::compileLevel(text, &errors);
        if (g.wantLine == 0) {
            EXPECT_TRUE(errors.empty()) << g.grid << errors[0].message;
        } else {
            ASSERT_FALSE(errors.empty()) << g.grid;
            EXPECT_EQ(errors[0].line, g.wantLine) << errors[0].message;
            EXPECT_NE(errors[0].message.find("never be refilled"), std::string::npos) << errors[0].message;
        }
    }

    // More than eight rows.
    std::string tall = "moves 20\ntarget green 5\nstars 1 2 3\nspawn green 100\ngrid\n";
    for (int r = 0; r < 9; ++r) tall += " .\n";
    std::vector<Diagnostic> errors;
    EXPECT_TRUE(levelc::compileLevel(tall + "end\n", &errors).empty());
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].message.find("at most 8 x 8"), std::string::npos);
}

TEST(LevelText, EveryCellCodeHasASymbolThatReadsBack) {
    for (int code = -32768; code <= 32767; code += (code > -200 && code < 1200) ? 1 : 97) {
        std::optional<int> back = levelc::cellCodeForSymbol(levelc::symbolForCellCode(code));
        ASSERT_TRUE(back) << code;
        ASSERT_EQ(*back, code);
    }
}

// The shipped levels: each compiles, round-trips, matches its built stage file, and keeps the
// design rules that the compiler does not force on test fixtures.
class ShippedLevels : public ::testing::Test {
protected:
    struct Level {
        int number;
        std::string path;
        std::vector<uint8_t> bytes;
        LevelConfig config;
    };

    static std::vector<Level> load() {
        gx::setLogEnabled(false);
        std::vector<Level> levels;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(GLIM_SOURCE_DIR) + "/levels")) {
            std::string name = entry.path().filename().string();
            if (!name.starts_with("level_") || entry.path().extension() != ".txt") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            Level level{std::stoi(name.substr(6)), entry.path().string(), compileOrFail(text.str()), {}};
            level.config.initFromData(level.bytes);
            levels.push_back(std::move(level));
        }
        std::sort(levels.begin(), levels.end(),
                  [](const Level& a, const Level& b) { return a.number < b.number; });
        return levels;
    }
};

TEST_F(ShippedLevels, CompileRoundTripAndMatchTheBuiltStageFiles) {
    std::vector<Level> levels = load();
    ASSERT_GE(levels.size(), 12u);
    for (const Level& level : levels) {
        SCOPED_TRACE(level.path);
        ASSERT_FALSE(level.bytes.empty());
        std::string text = levelc::writeLevelText(levelc::levelFromConfig(level.config));
        EXPECT_EQ(compileOrFail(text), level.bytes);

        std::ifstream built(
            std::string(GLIM_RESOURCE_DIR) + "/stagedata/stage_" + std::to_string(level.number),
            std::ios::binary);
        ASSERT_TRUE(built) << "stage file not built";
        std::vector<uint8_t> builtBytes((std::istreambuf_iterator<char>(built)),
                                        std::istreambuf_iterator<char>());
        EXPECT_EQ(builtBytes, level.bytes);
    }
}

TEST_F(ShippedLevels, SpawnWeightsAddUpToExactlyAHundred) {
    for (const Level& level : load()) {
        int total = 0;
        for (const auto& w : level.config.jellyProbabilities) total += w.getJellyProbability();
        EXPECT_EQ(total, 100) << level.path;
    }
}

TEST_F(ShippedLevels, LessonLevelsHoldThePiecesTheirLessonsPointAt) {
    std::map<int, LevelConfig> byNumber;
    for (Level& level : load()) byNumber[level.number] = level.config;
    for (int lesson : {1, 4, 8, 11, 12, 19, 27, 31, 53, 61}) ASSERT_TRUE(byNumber.count(lesson)) << lesson;
    auto fixedColour = [](int code) { return (code / 100 == 5 || code / 100 == 9) ? code % 100 : -1; };
    auto isPlain = [](int colour) { return colour >= 1 && colour <= 10; };
    auto colourAt = [&](int level, int row, int col) {
        return fixedColour(byNumber[level].getCell(row, col));
    };

    // Level 1: two side by side at (1,0), (1,1); then column 2, rows 0-4, in another colour.
    ASSERT_TRUE(byNumber.count(1));
    int a = colourAt(1, 1, 0);
    EXPECT_TRUE(isPlain(a));
    EXPECT_EQ(colourAt(1, 1, 1), a);
    int b = colourAt(1, 0, 2);
    EXPECT_TRUE(isPlain(b));
    EXPECT_NE(a, b);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(colourAt(1, r, 2), b) << r;

    // Level 4: a 2 x 2 square at rows 3-4, cols 0-1.
    int square = colourAt(4, 3, 0);
    EXPECT_TRUE(isPlain(square));
    for (auto [r, c] : std::vector<std::pair<int, int>>{{3, 1}, {4, 0}, {4, 1}})
        EXPECT_EQ(colourAt(4, r, c), square);

    // Level 8: a ring around (4,1) in rows 3-5, cols 0-2, the centre another colour.
    int ring = colourAt(8, 3, 0);
    EXPECT_TRUE(isPlain(ring));
    for (int r = 3; r <= 5; ++r)
        for (int c = 0; c <= 2; ++c)
            if (r != 4 || c != 1) {
                EXPECT_EQ(colourAt(8, r, c), ring) << r << "," << c;
            }
    EXPECT_TRUE(isPlain(colourAt(8, 4, 1)));
    EXPECT_NE(colourAt(8, 4, 1), ring);

    // Level 11: two side by side at (0,1), (0,2).
    EXPECT_TRUE(isPlain(colourAt(11, 0, 1)));
    EXPECT_EQ(colourAt(11, 0, 2), colourAt(11, 0, 1));

    // Level 12: a plain piece at (0,3).
    EXPECT_TRUE(isPlain(colourAt(12, 0, 3)));

    // Level 19 (scissors): row 2, cols 0-5, all plain.
    for (int c = 0; c < 6; ++c) EXPECT_TRUE(isPlain(colourAt(19, 2, c))) << c;
    // Level 27 (magic wand): (1,4); level 31 (bomb): (2,3).
    EXPECT_TRUE(isPlain(colourAt(27, 1, 4)));
    EXPECT_TRUE(isPlain(colourAt(31, 2, 3)));

    // Level 53: a vertical pair at (3,0), (4,0), then another at (4,1), (5,1) in a column the
    // first move leaves alone.
    int first = colourAt(53, 3, 0);
    EXPECT_TRUE(isPlain(first));
    EXPECT_EQ(colourAt(53, 4, 0), first);
    int second = colourAt(53, 4, 1);
    EXPECT_TRUE(isPlain(second));
    EXPECT_EQ(colourAt(53, 5, 1), second);

    // Level 61: two side by side at (1,1), (1,2).
    EXPECT_TRUE(isPlain(colourAt(61, 1, 1)));
    EXPECT_EQ(colourAt(61, 1, 2), colourAt(61, 1, 1));
}

// The lesson holes are placed by board coordinates, so a board smaller than the hole's cells
// would put the hole over nothing.
TEST_F(ShippedLevels, LessonBoardsAreLargeEnoughForTheirHoles) {
    struct Need {
        int level, cols, rows;
    };
    const Need needs[] = {{1, 3, 5},  {4, 2, 5},  {8, 3, 6},  {11, 3, 1}, {12, 4, 1},
                          {19, 6, 3}, {27, 5, 2}, {31, 4, 3}, {53, 2, 6}, {61, 3, 2}};
    std::map<int, LevelConfig> byNumber;
    for (Level& level : load()) byNumber[level.number] = level.config;
    for (const Need& n : needs) {
        ASSERT_TRUE(byNumber.count(n.level)) << n.level;
        EXPECT_GE(byNumber[n.level].columns, n.cols) << n.level;
        EXPECT_GE(byNumber[n.level].rows, n.rows) << n.level;
    }
}

// The map offers levels 1 to MapControl::kLevelCount: each has a source and a built stage file
// with moves, targets, three star thresholds and a board; the numbers above that range belong to
// the showcases (901 and up), which the map never offers.
TEST_F(ShippedLevels, EveryLevelTheMapOffersHasAStageFile) {
    std::map<int, const Level*> byNumber;
    std::vector<Level> levels = load();
    for (const Level& level : levels) byNumber[level.number] = &level;
    for (int n = 1; n <= MapControl::kLevelCount; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(byNumber.count(n)) << "no source levels/level_" << n << ".txt";
        std::ifstream built(std::string(GLIM_RESOURCE_DIR) + "/stagedata/stage_" + std::to_string(n),
                            std::ios::binary);
        ASSERT_TRUE(built) << "stage file not built";
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(built)), std::istreambuf_iterator<char>());
        LevelConfig config;
        config.initFromData(bytes);
        EXPECT_GT(config.moves, 0);
        EXPECT_FALSE(config.targets.empty());
        EXPECT_GE(config.starScores.size(), 3u);
        EXPECT_GT(config.columns * config.rows, 0);
    }
    for (const auto& [number, level] : byNumber)
        EXPECT_TRUE(number <= MapControl::kLevelCount || number > 900) << level->path;
}

}  // namespace
