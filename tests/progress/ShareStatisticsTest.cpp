// The "Share play statistics" switch lives in the save record: written only when it differs from the
// build's default, read back at the next start, and turning it off stops the reports at once.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "shell/Analytics.h"

namespace {

class ShareStatisticsTest : public ProgressTest {
protected:
    void TearDown() override {
        Analytics::unloadQueue();
        Analytics::setSharing(true);
        ProgressTest::TearDown();
    }
};

TEST_F(ShareStatisticsTest, TheSwitchIsSavedWithTheRecordAndStopsTheReportsAtOnce) {
    GameDataSaver* saver = GameDataSaver::getInstance();
    saver->init();
    Analytics::loadQueue();
    EXPECT_TRUE(saver->getShareStatistics());
    saver->saveData();
    EXPECT_EQ(savedJson().find("shareStatistics"), std::string::npos);  // the default is not written

    Analytics::startLevel("ID1");
    EXPECT_EQ(Analytics::queue().size(), 1u);
    saver->setShareStatistics(false);
    saver->saveData();
    EXPECT_EQ(Analytics::queue().size(), 0u);
    Analytics::startLevel("ID2");
    EXPECT_EQ(Analytics::queue().size(), 0u);
    EXPECT_NE(savedJson().find("\"shareStatistics\":false"), std::string::npos);

    // The next start reads it back before any report is made.
    GameDataSaver::resetInstance();
    Analytics::setSharing(true);
    GameDataSaver::getInstance()->init();
    EXPECT_FALSE(GameDataSaver::getInstance()->getShareStatistics());
    EXPECT_FALSE(Analytics::isSharing());
}

}  // namespace
