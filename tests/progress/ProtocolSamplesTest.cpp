// The golden samples of protocol/samples/ that the game reads and writes: the save document, the
// level progress file and the deployment settings parse into known values and write back byte for byte.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "shell/DeploymentSettings.h"

namespace {

// Checks that three sample files survive a round trip: each is read as bytes, parsed by the game's
// code, compared value by value and written out as the same bytes. The save and progress samples
// go through the fixture's encoder into the test folder before init, which reads them there; the
// settings sample is found through the file search paths instead. A sample that cannot be opened
// reads as an empty string, which each test refuses before going on.
std::filesystem::path samples() { return std::filesystem::path(GLIM_SOURCE_DIR) / "protocol/samples"; }

std::string readSample(const std::string& name) {
    std::ifstream in(samples() / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using ProtocolSamples = ProgressTest;

TEST_F(ProtocolSamples, TheSaveDocumentReadsIntoItsValuesAndWritesBackTheSameBytes) {
    const std::string golden = readSample("gamedata.json");
    ASSERT_FALSE(golden.empty());
    writeSave(golden);
    clock.setMillis(1'700'000'000'000);  // the sample's recordTime: no life is made up at load
    auto* s = GameDataSaver::getInstance();
    s->init();

    EXPECT_EQ(s->getCurLives(), 3);
    EXPECT_EQ(s->getCurYezi(), 120);
    EXPECT_EQ(s->getCurHammer(), 1);
    EXPECT_EQ(s->getCurBigMouth(), 0);
    EXPECT_EQ(s->getCurMagicStick(), 2);
    EXPECT_EQ(s->getCurBomb(), 3);
    EXPECT_EQ(s->getDisplayTime(), 600);
    EXPECT_EQ(s->getRecordTime(), 1700000000);
    EXPECT_TRUE(s->getVoiceBtn());
    EXPECT_FALSE(s->getMusicBtn());
    EXPECT_TRUE(s->getNotificationBtn());
    EXPECT_FALSE(s->getVibrationBtn());
    EXPECT_EQ(s->getFacebookId(), "100000000000001");
    EXPECT_EQ(s->getFacebookName(), "Zo\xc3\xab \"Q\"");
    EXPECT_EQ(s->getFacebookPicPath(), "");
    // Each total has its own value, from 1 for circles to 9 for tool bombs in this order, so two
    // swapped fields would show.
    const int totals[] = {s->getTotalCircles(),  s->getTotalBombs(),  s->getTotalStars(),
                          s->getTotalFishes(),   s->getTotalIces(),   s->getTotalHammers(),
                          s->getTotalScissors(), s->getTotalMaigic(), s->getTotalToolbombs()};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(totals[i], i + 1) << "total " << i;
    EXPECT_EQ(s->getDailyCount(), 2);
    EXPECT_EQ(s->getLastLoginTime(), 1699990000);
    EXPECT_FALSE(s->getHasDailyReward());
    EXPECT_TRUE(s->getHasRated());
    EXPECT_FALSE(s->getHasPurchased());
    const auto achievements = s->getAchievements();
    ASSERT_EQ(achievements.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(achievements[i]->getId(), i + 1);
        EXPECT_EQ(achievements[i]->getAchieve(), i < 3) << i;
        EXPECT_EQ(achievements[i]->getReward(), i == 0) << i;
    }
    std::vector<bool> guide(12, false);
    guide[0] = guide[1] = guide[2] = true;
    EXPECT_EQ(s->getGuideProgress(), guide);

    // This checks the document built in memory; the save below checks the same bytes after they
    // went through the encoder and the file.
    EXPECT_EQ(s->toJson(), golden);
    s->saveData();  // the same second: recordTime is written as it was read
    EXPECT_EQ(savedJson(), golden);
}

TEST_F(ProtocolSamples, TheProgressFileReadsIntoItsValuesAndWritesBackTheSameBytes) {
    const std::string golden = readSample("levelbuttondata.csv");
    ASSERT_FALSE(golden.empty());
    writeProgress(golden);
    auto* map = MapControl::getInstance();
    map->init();

    EXPECT_EQ(map->getCurStageID(), 6);
    ASSERT_EQ(map->getLevelIds().size(), 100u);
    // Five completed levels, then one entry that stands for all the rest: index 5 and above use
    // the last value, 0.
    const std::vector<int> scores{1350, 900, 610, 2200, 1480, 0};
    const std::vector<int> stars{3, 2, 1, 3, 2, 0};
    for (size_t i = 0; i < 100; ++i) {
        EXPECT_EQ(map->getLevelIds()[i], static_cast<int>(i) + 1);
        EXPECT_EQ(map->getComplete()[i], i < 5) << i;
        EXPECT_EQ(map->getStar()[i], stars[std::min<size_t>(i, 5)]) << i;
        EXPECT_EQ(map->getHighScores()[i], scores[std::min<size_t>(i, 5)]) << i;
    }

    EXPECT_EQ(map->toText(), golden);
    MapControl::saveLevelData();
    EXPECT_EQ(host.secureDecode(readFile(MapControl::kFileName)), golden);
}

TEST_F(ProtocolSamples, TheDeploymentSettingsReadIntoTheirValuesAndWriteBackTheSameBytes) {
    const std::string golden = readSample("settings.json");
    ASSERT_FALSE(golden.empty());
    auto& files = gx::FileUtils::getInstance();
    // The search paths belong to a shared object and the fixture does not restore them, so the
    // test keeps a copy. With the samples folder as the only path, no other search folder can
    // supply the file.
    const auto savedPaths = files.getSearchPaths();
    files.clearSearchPaths();
    files.addSearchPath(samples().string());
    settings::reload();

    EXPECT_EQ(settings::analyticsKey(), "0123456789abcdef01234567");
    EXPECT_EQ(settings::serviceUrl(), "https://glim.example.org/commonserver/service/");
    EXPECT_EQ(settings::serviceKey(), "SampleKey0123456789abcdefABCDEFG");
    EXPECT_EQ(settings::toJson(), golden);

    // The checks since the paths were changed are EXPECTs, which do not return on failure, so this
    // part is reached. The paths go back in their old order, and the reload keeps the sample
    // values from staying for later tests.
    files.clearSearchPaths();
    for (const auto& p : savedPaths) files.addSearchPath(p);
    settings::reload();
}

}  // namespace
