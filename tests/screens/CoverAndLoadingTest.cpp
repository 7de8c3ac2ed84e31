// The cover's buttons (one loading screen and one login however fast the taps, the guest button
// hidden for a player signed in before) and the loading screen's lists and frames: one asset a
// frame, 92 in all, the hand-over in the frame after, once, a missing asset counted like the rest.
#include "engine/nodes/MenuItem.h"
#include "online/UserData.h"
#include "progress/GameDataSaver.h"
#include "screens/GlimGameScene.h"
#include "screens/LoadingScene.h"
#include "screens/ScreensFixture.h"

namespace {

// Calls the button callbacks of the cover and steps the loading screen frame by frame, while the
// fixture records what they ask for. Screen changes go to one recorder and logins to another, so a
// test counts requests instead of following them. The loading tests depend on exact frame counts,
// since the screen takes one asset a frame. Both recorders are installed after the base set-up and
// before a test makes its screen.
class CoverAndLoadingTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        ScreenFlow::install(&changes);
        GameHost::install(&host);
    }
    void TearDown() override {
        // The host is a member of the fixture, so its pointer is withdrawn before the object goes
        // away.
        GameHost::install(nullptr);
        ScreensTest::TearDown();
    }
    RecordedChanges changes;
    RecordingHost host;
};

TEST_F(CoverAndLoadingTest, TwoTapsOnTheCoverInOneFrameLeaveItOnceAndLogInOnce) {
    GlimGameScene* cover = run(GlimGameScene::create());
    ASSERT_TRUE(cover->getGuestButton()->isVisible());
    // All three callbacks run with no frame in between. The first one decides the change, and the
    // guest start and the second login must both be ignored.
    cover->menuFacebookConnectCallback(nullptr);
    cover->playingNow(nullptr);
    cover->menuFacebookConnectCallback(nullptr);
    ASSERT_EQ(changes.changes.size(), 1u);
    EXPECT_EQ(changes.changes[0].first, ScreenChange::CoverLogin);
    EXPECT_EQ(host.logins, 1);
}

TEST_F(CoverAndLoadingTest, APlayerSignedInBeforeSeesOnlyTheLoginButton) {
    // The id has to be set before the cover is created, as the button is checked without running
    // any further frame.
    UserData::getInstance()->setFacebookId("10001");  // logged in on an earlier run
    GameDataSaver::getInstance()->saveData();
    GlimGameScene* cover = run(GlimGameScene::create());
    EXPECT_FALSE(cover->getGuestButton()->isVisible());
    cover->playingNow(nullptr);  // the guest button, were it pressed, still leads on
    EXPECT_EQ(changes.changes.size(), 1u);
}

TEST_F(CoverAndLoadingTest, TheListsHoldEveryAssetInLoadingOrder) {
    LoadingScene* loading = LoadingScene::create();
    ASSERT_NE(loading, nullptr);
    // 24 backgrounds fill places 0 to 23 and 21 postcards places 24 to 44, which leaves 5 pictures
    // for places 45 to 49.
    ASSERT_EQ(loading->images.size(), 50u);
    EXPECT_EQ(loading->images.front(), "Images/uibg/bg_1.jpg");
    EXPECT_EQ(loading->images[23], "Images/uibg/bg_24.jpg");
    EXPECT_EQ(loading->images[24], "Images/uibg/postcard/postcard-1.jpg");
    EXPECT_EQ(loading->images[44], "Images/uibg/postcard/postcard-21.jpg");
    EXPECT_EQ(loading->images.back(), "Images/gamebg/beige.jpg");
    ASSERT_EQ(loading->music.size(), 6u);
    EXPECT_EQ(loading->music.front(), "music/mossrunbackmusic/1.electioninterface.mp3");
    ASSERT_EQ(loading->effects.size(), 24u);
    EXPECT_EQ(loading->effects.back(), "music/30-magicstick.mp3");
    ASSERT_EQ(loading->animations.size(), 12u);
    EXPECT_EQ(loading->animations.front(), "Effects/back/mossrun_20141015");
    // 50 pictures + 6 music tracks + 24 effects + 12 animations = 92. An animation counts once
    // here although it consists of two files.
    EXPECT_EQ(loading->total(), 92u);
}

TEST_F(CoverAndLoadingTest, EveryAssetOnTheListsIsInTheAssetTree) {
    LoadingScene* loading = LoadingScene::create();
    ASSERT_NE(loading, nullptr);
    std::vector<std::string> files;
    for (const auto* list : {&loading->images, &loading->music, &loading->effects})
        files.insert(files.end(), list->begin(), list->end());
    // An animation entry is a path without an extension, and both its .plist and its .xml must
    // exist. The check therefore covers 80 + 24 = 104 files.
    for (const std::string& base : loading->animations) {
        files.push_back(base + ".plist");
        files.push_back(base + ".xml");
    }
    for (const std::string& file : files)
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(GLIM_RESOURCE_DIR) / file)) << file;
}

TEST_F(CoverAndLoadingTest, OneAssetAFrameThenTheMapInTheFrameAfterTheLastOnce) {
    LoadingScene* loading = run(LoadingScene::create());
    // Pictures first, then music, effects and exports.
    frames(50);
    EXPECT_EQ(loading->imagesLoaded, 50u);
    EXPECT_EQ(loading->musicLoaded, 0u);
    // Music and effects take 30 frames together, which brings the count to 80 before the first
    // animation.
    frames(6 + 24);
    EXPECT_EQ(loading->effectsLoaded, 24u);
    EXPECT_EQ(loading->animationsLoaded, 0u);
    frames(12);
    EXPECT_EQ(loading->loaded(), 92u);
    // Frame 92 loads the last asset but does not hand over yet; frame 93 does.
    EXPECT_TRUE(changes.changes.empty());
    frames(1);
    ASSERT_EQ(changes.changes.size(), 1u);
    EXPECT_EQ(changes.changes[0].first, ScreenChange::LoadingDone);
    // The screen keeps running here because the change is only recorded, so a hand-over repeated
    // on later frames would show up.
    frames(10);
    EXPECT_EQ(changes.changes.size(), 1u);
}

TEST_F(CoverAndLoadingTest, AnAssetThatCannotBeLoadedStillCountsAndThePreloadEnds) {
    LoadingScene* loading = run(LoadingScene::create());
    // The lists are extended before any frame is stepped. The bad picture sits at index 3, so
    // loading has to get past it to reach the rest, and the total becomes 92 + 2 = 94.
    loading->images.insert(loading->images.begin() + 3, "Images/uibg/no-such-picture.jpg");
    loading->animations.push_back("Effects/no-such-export");
    frames(94);
    EXPECT_EQ(loading->loaded(), 94u);
    EXPECT_TRUE(changes.changes.empty());
    frames(1);
    EXPECT_EQ(changes.changes.size(), 1u);
}

}  // namespace
