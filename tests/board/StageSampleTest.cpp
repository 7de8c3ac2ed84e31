// The stage-file sample of protocol/samples/: levelc compiles the sample level text to exactly the
// sample stage bytes, and LevelConfig reads those bytes into the level the text describes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/LevelConfig.h"
#include "board/levelfile/StageWriter.h"
#include "engine/base/Log.h"

namespace {

// Checks one level in both directions: the text is compiled and compared byte for byte with the
// stored stage file, then that stored file, not the fresh output, is read into a config. An error
// in the writer therefore cannot cancel out a matching error in the reader. Files are opened as
// binary so that line endings and zero bytes survive, and one that cannot be opened comes back as
// an empty string.
std::string readSample(const std::string& name) {
    std::ifstream in(std::filesystem::path(GLIM_SOURCE_DIR) / "protocol/samples" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(StageSample, TheSampleTextCompilesToTheSampleBytesAndReadsBack) {
    gx::setLogEnabled(false);
    const std::string text = readSample("level_sample.txt");
    const std::string golden = readSample("stage_sample");
    // The terms are 7 + 8 + 12 + 9 + 3 + 24 = 63. A sample that could not be opened has size 0 and
    // stops the test here.
    ASSERT_EQ(golden.size(), 63u) << "7 + 4T + 4N + 3J + 3S + 2CR with T 2, N 3, J 3, S 1, 4 x 3 cells";

    std::vector<levelc::Diagnostic> errors;
    const std::vector<uint8_t> bytes = levelc::compileLevel(text, &errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), golden);

    LevelConfig config;
    config.initFromData(std::vector<uint8_t>(golden.begin(), golden.end()));
    EXPECT_EQ(config.getMoves(), 12);
    ASSERT_EQ(config.getTargets().size(), 2u);
    EXPECT_EQ(config.getTargets()[0].getTargetType(), 1);
    EXPECT_EQ(config.getTargets()[0].getTargetId(), 6);
    EXPECT_EQ(config.getTargets()[0].getTargetValue(), 10);
    EXPECT_EQ(config.getTargets()[1].getTargetType(), 2);
    EXPECT_EQ(config.getTargets()[1].getTargetValue(), 2);
    EXPECT_EQ(config.getStarScores(), (std::vector<int>{1000, 2000, 3000}));
    ASSERT_EQ(config.getJellyProbabilities().size(), 3u);
    EXPECT_EQ(config.getJellyProbabilities()[1].getJellyId(), 2);
    EXPECT_EQ(config.getJellyProbabilities()[1].getJellyProbability(), 30);
    ASSERT_EQ(config.getSeeds().size(), 1u);
    EXPECT_EQ(config.getSeeds()[0].getSeedMove(), 3);
    EXPECT_EQ(config.getSeeds()[0].getSeedCount(), 1);
    EXPECT_EQ(config.getColumns(), 4);
    EXPECT_EQ(config.getRows(), 3);
    // 4 columns by 3 rows give 12 codes, compared in stored order, so a changed cell order fails
    // as well.
    EXPECT_EQ(config.getCells(),
              (std::vector<int>{101, 201, 201, 101, 506, 502, 507, 101, 700, 101, 101, 800}));
}

}  // namespace
