// The one start-up: the services in their launch order, what a start makes live (the saved record
// read back, purchases credited, the colour seed) and what a stop takes down again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameFixture.h"
#include "app/Services.h"
#include "board/RandomGenerator.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "progress/Purchases.h"
#include "shell/Analytics.h"
#include "shell/AudioUtil.h"
#include "shell/host/HostCallbacks.h"

namespace {

// Checks the service start-up from outside: the tests call services::startAll and stopAll, then
// read the result through process-wide singletons such as GameDataSaver, HostCallbacks and
// RandomGenerator. Because that state outlives a test, the fixture ends the game both before and
// after each one. Saves go to a temporary folder named after the process id, so two runs at once
// do not share a record, and sound goes to the null backend. The folder goes after each test, so a
// record passes between two starts of one test but not between tests.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        gx::setLogEnabled(false);
        folder = std::filesystem::temp_directory_path() / ("glim-services-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        gx::FileUtils::getInstance().setWritablePath(folder.string() + "/");
        gx::AudioEngine::select(gx::AudioEngine::Backend::Null);
        glimtest::endGame();
    }
    void TearDown() override {
        glimtest::endGame();
        std::filesystem::remove_all(folder);
        gx::setLogEnabled(true);
    }
    std::filesystem::path folder;
};

TEST_F(ServicesTest, LaunchOrderIsProgressSaveRecordOnlineReceiversSoundsRandomScreensAnalytics) {
    std::vector<std::string> names;
    for (const services::Service& s : services::list()) names.push_back(s.name);
    // The whole list is compared, so adding, renaming or moving a service means changing this
    // expectation too.
    EXPECT_EQ(names, (std::vector<std::string>{"level progress", "save record", "request handler",
                                               "request helper", "cloud data", "social", "host receivers",
                                               "sound table", "random source", "screens", "analytics"}));
}

TEST_F(ServicesTest, AStartReadsTheSavedRecordAndCreditsPurchasesAndAStopTakesThemDown) {
    services::startAll();
    ASSERT_TRUE(services::running());
    EXPECT_FALSE(AudioUtil::effectTable().empty());
    EXPECT_TRUE(Analytics::isStarted());
    GameDataSaver::getInstance()->setCurYezi(40);
    // The explicit save writes 40. The later credit of 200 makes 240, so the two figures tell
    // which state reached the disk.
    GameDataSaver::getInstance()->saveData();
    purchases::request("coconut1");
    HostCallbacks::get().onBuyItemFinished("coconut1", "");  // the game's receivers: +200 leaves, saved
    EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 240);
    // There was one request, so the second report finds nothing left to credit and the count stays
    // at 240.
    HostCallbacks::get().onBuyItemFinished("coconut1", "");  // the same purchase reported again
    EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 240) << "one purchase, one credit";
    // The player's switch reaches the sound helper.
    GameDataSaver::getInstance()->setVoiceBtn(false);
    EXPECT_FALSE(AudioUtil::isVoiceOn());

    services::stopAll();
    EXPECT_FALSE(services::running());
    EXPECT_TRUE(AudioUtil::isVoiceOn()) << "no record after the stop: the switches read as on";
    HostCallbacks::get().onBuyItemFinished("coconut1", "");  // logged only
    EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 0) << "a fresh record, never credited";
    // The check above created a blank record. It is dropped here so that the next start has to
    // load the file instead of finding a live record with 0.
    GameDataSaver::resetInstance();

    services::startAll();  // a second launch reads what the first saved
    EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 240);
}

TEST_F(ServicesTest, AFixedSeedDecidesTheColours) {
    services::Options options;
    options.randomSeed = 41;
    services::startAll(options);
    std::vector<int> first;
    for (int i = 0; i < 8; ++i) first.push_back(RandomGenerator::getInstance().getInt(1, 6));
    // This starts again without a stop. Eight draws can match the first eight only if this start
    // seeds the generator anew instead of carrying on its sequence.
    services::startAll(options);
    std::vector<int> again;
    for (int i = 0; i < 8; ++i) again.push_back(RandomGenerator::getInstance().getInt(1, 6));
    EXPECT_EQ(first, again);
}

}  // namespace
