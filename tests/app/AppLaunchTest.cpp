// The application delegate: its flags, the launch order's visible results (metrics, design
// resolution, frame interval, analytics, the first screen) and background/foreground.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/AppDelegate.h"
#include "app/ScreenChanges.h"
#include "board/GlimPlayingScene2.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/fx/ArmatureDataManager.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "screens/GlimGameScene.h"
#include "screens/GlimMapScene.h"
#include "screens/LoadingScene.h"
#include "shell/Analytics.h"
#include "shell/AudioUtil.h"
#include "shell/PreloadLists.h"
#include "shell/Screen.h"

namespace {

// Takes the application delegate from command-line flags to the screen that is running. The option
// tests only parse; the LaunchTest cases build an AppDelegate, call
// applicationDidFinishLaunching() and then step Director::mainLoop() by hand, because a requested
// scene is looked for only after a frame has run. Director, save record, audio and analytics are
// shared by the whole process, so the fixture resets them around each case and points saving at a
// temporary folder.
AppDelegate::Options parse(std::vector<const char*> args) {
    // The program's name goes first, as in a real argv, so callers list only the flags.
    args.insert(args.begin(), "glim");
    return AppDelegate::parseOptions(static_cast<int>(args.size()), args.data());
}

TEST(AppOptions, LevelMapAndDropFlags) {
    EXPECT_EQ(parse({}).level, 0);
    EXPECT_FALSE(parse({}).map);
    EXPECT_TRUE(parse({"--map"}).map);
    EXPECT_EQ(parse({"--level", "905"}).level, 905);
    EXPECT_TRUE(parse({"--level", "3", "--drop"}).dropAtOnce);
    EXPECT_FALSE(parse({"--level", "3"}).dropAtOnce);
    // A missing value, zero, a word and a number with trailing text are all errors, and level
    // stays 0: "4x" must not pass as 4.
    for (auto bad :
         {std::vector<const char*>{"--level"}, {"--level", "0"}, {"--level", "x"}, {"--level", "4x"}}) {
        AppDelegate::Options options = parse(bad);
        EXPECT_FALSE(options.error.empty());
        EXPECT_EQ(options.level, 0);
    }
}

// Gives each launch an empty save folder, a 720 by 1280 window and a silent audio engine whose
// state can be read back.
class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        gx::setLogEnabled(false);
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("glim-launch-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        gx::FileUtils::getInstance().setWritablePath(folder.string());
        // The save singletons are reset once the writable path has moved, so that values from an
        // earlier test do not reach this one.
        GameDataSaver::resetInstance();
        MapControl::resetInstance();
        gx::Director::getInstance().reset();
        gx::Director::getInstance().setFrameSize(720, 1280);
        gx::FileUtils::getInstance().addSearchPath(GLIM_RESOURCE_DIR);
        // The cast holds because the Null backend is the one asked for; the tests need its type to
        // ask what is playing and whether it is paused.
        audio = static_cast<gx::NullAudioEngine*>(&gx::AudioEngine::select(gx::AudioEngine::Backend::Null));
        Analytics::clearRecentEvents();
    }
    void TearDown() override {
        AudioUtil::setSwitchSource(nullptr, nullptr);
        // The scene goes before the save record is reset, since a board leaving the stage still
        // reads it. The pool is drained next to let go of objects waiting for release, and the
        // caches are emptied after that.
        gx::Director::getInstance().reset();
        gx::AutoreleasePool::getInstance().clear(true);
        // Loaded exports keep sprite frames that would outlive the test otherwise.
        gx::ArmatureDataManager::getInstance().clear();
        preload::forgetLoadedExports();
        gx::SpriteFrameCache::getInstance().removeAllSpriteFrames();
        gx::ShaderCache::getInstance().releasePrograms();  // the map's grey postcards
        // `audio` points at this engine, so it must not be used after this call; the next SetUp()
        // selects a new one.
        gx::AudioEngine::destroyInstance();
        GameDataSaver::resetInstance();
        MapControl::resetInstance();
        std::filesystem::remove_all(folder);
        gx::setLogEnabled(true);
    }
    std::filesystem::path folder;
    gx::NullAudioEngine* audio = nullptr;
};

TEST_F(LaunchTest, LaunchSetsTheCanvasAndOpensThePlayScreenOfTheLevel) {
    const char* argv[] = {"glim", "--level", "2"};
    // The count includes the program's name, so it has to match the array: 3 here.
    AppDelegate app(3, const_cast<char**>(argv));
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    gx::Director& director = gx::Director::getInstance();
    ASSERT_NE(Screen::getCurrentScreen(), nullptr);
    EXPECT_NEAR(director.getWinSize().width, 614, 1e-3);
    // The width is fixed at 614 and the height follows the window's shape: 614 * 1280 / 720 =
    // 1091.5555.
    EXPECT_NEAR(director.getWinSize().height, 1091.5555, 1e-3);
    EXPECT_EQ(director.getResolutionPolicy(), gx::ResolutionPolicy::ShowAll);
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(AudioUtil::effectTable().empty());
    ASSERT_TRUE(Analytics::isStarted());
    const auto& events = Analytics::recentEvents();
    // The whole line has to match, so this also checks that the channel is empty.
    EXPECT_NE(std::find(events.begin(), events.end(), "start key=7a3e1b6c2d9f0e4a8b5c1d7e channel="),
              events.end());

    director.mainLoop(1.0f / 60);
    gx::Scene* scene = director.getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(scene->getChildren().empty());
    auto* board = dynamic_cast<GlimPlayingScene2*>(scene->getChildren().front());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->level, 2);
    // Without --drop the opening drop is still pending after the first frame.
    EXPECT_FALSE(board->openingDropDone);
}

TEST_F(LaunchTest, ALevelWithoutAStageFileIsRefusedBeforeAnythingIsSaved) {
    // An empty string means the launch is accepted. Level 905 passes while 157 is refused, so the
    // check cannot be a plain upper limit on the number.
    EXPECT_EQ(AppDelegate::refusal(parse({"--level", "905"})), "");
    EXPECT_EQ(AppDelegate::refusal(parse({})), "");
    const char* argv[] = {"glim", "--level", "157"};
    AppDelegate app(3, const_cast<char**>(argv));
    EXPECT_NE(AppDelegate::refusal(app.options()).find("no level 157"), std::string::npos);
    EXPECT_FALSE(app.applicationDidFinishLaunching());
    // A frame is run before looking, so that a scene requested in spite of the refusal would show
    // up.
    gx::Director::getInstance().mainLoop(1.0f / 60);
    EXPECT_EQ(gx::Director::getInstance().getRunningScene(), nullptr);
    // A refused launch must not leave save files behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "gamedata.json"));
    EXPECT_FALSE(std::filesystem::exists(folder / "levelbuttondata.csv"));
}

TEST_F(LaunchTest, AResizedSurfaceShowsTheWholeLaunchCanvasAndMapsTouchesBack) {
    const char* argv[] = {"glim"};
    AppDelegate app(1, const_cast<char**>(argv));
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    gx::Director& director = gx::Director::getInstance();
    // The canvas is fixed at launch; the later window sizes may only scale and centre it.
    const gx::Size canvas = director.getWinSize();
    struct Case {
        const char* name;
        float width, height;  // pixels
        bool bars;            // the shapes differ: bars on two sides
    };
    // At 720x1600 the canvas is 720x1280 pixels, leaving bars of 160 above and below. At 1280x720
    // it is 405 pixels wide, leaving 437.5 on each side. The launch size has no bars.
    const Case cases[] = {
        {"taller", 720, 1600, true}, {"wider", 1280, 720, true}, {"launch", 720, 1280, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director.setFrameSize(c.width, c.height);
        EXPECT_EQ(director.getWinSize(), canvas);
        // The canvas's corners land inside the window (window pixels, origin top-left), touching
        // two opposite edges, and the bars on the other two are equal.
        const gx::Vec2 topLeft = director.convertToUI({0, canvas.height});
        // Design points count y upwards from the bottom, so y = 0 is the lower edge here and
        // canvas.height was the upper one.
        const gx::Vec2 bottomRight = director.convertToUI({canvas.width, 0});
        EXPECT_GE(topLeft.x, -0.01f);
        EXPECT_GE(topLeft.y, -0.01f);
        EXPECT_LE(bottomRight.x, c.width + 0.01f);
        EXPECT_LE(bottomRight.y, c.height + 0.01f);
        const bool fillsWidth = std::abs(topLeft.x) < 0.01f && std::abs(bottomRight.x - c.width) < 0.01f;
        const bool fillsHeight = std::abs(topLeft.y) < 0.01f && std::abs(bottomRight.y - c.height) < 0.01f;
        EXPECT_TRUE(fillsWidth || fillsHeight);
        // Both directions are filled only when window and canvas have the same shape; otherwise
        // exactly one is, as the check above demands at least one.
        EXPECT_EQ(c.bars, !(fillsWidth && fillsHeight));
        // Equal bars mean the left gap equals the right one, and likewise above and below: in the
        // taller case 160 = 1600 - 1440.
        EXPECT_NEAR(topLeft.x, c.width - bottomRight.x, 0.01f);
        EXPECT_NEAR(topLeft.y, c.height - bottomRight.y, 0.01f);
        // A touch on a known design point comes back to it.
        const gx::Vec2 piece(195, 388);
        // In the taller window this point lies at about (228.7, 985.0) pixels, bar included;
        // leaving the bar out of either conversion would shift the touch.
        const gx::Vec2 back = director.convertToGL(director.convertToUI(piece));
        EXPECT_NEAR(back.x, piece.x, 0.01f);
        EXPECT_NEAR(back.y, piece.y, 0.01f);
    }
}

TEST_F(LaunchTest, BackgroundPausesAndForegroundResumesOnlyWithMusicOn) {
    const char* argv[] = {"glim", "--level", "1", "--drop"};
    AppDelegate app(4, const_cast<char**>(argv));
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    GameDataSaver* saver = GameDataSaver::getInstance();
    // Something has to be playing, or the paused state checked below would say nothing about the
    // music.
    AudioUtil::playMusic("music/mossrunbackmusic/2.ocean.mp3", true);
    ASSERT_EQ(audio->currentMusic(), "music/mossrunbackmusic/2.ocean.mp3");

    app.applicationDidEnterBackground();
    EXPECT_FALSE(gx::Director::getInstance().isAnimating());
    EXPECT_TRUE(audio->isMusicPaused());
    EXPECT_EQ(Analytics::recentEvents().back(), "background");

    // Music switched off and saved; a change that was never saved is undone by the reload.
    saver->setMusicBtn(false);
    saver->setTotalCircles(7);
    saver->saveData();
    // This value stays in memory only, so reading 7 after the return to the foreground proves that
    // the record was loaded again from disk.
    saver->setTotalCircles(99);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(gx::Director::getInstance().isAnimating());
    // The director runs again but the music stays paused, because the saved switch is off.
    EXPECT_TRUE(audio->isMusicPaused());
    EXPECT_EQ(saver->getTotalCircles(), 7);
    EXPECT_EQ(Analytics::recentEvents().back(), "foreground");

    app.applicationDidEnterBackground();
    saver->setMusicBtn(true);
    // Saving matters here: the reload on returning would otherwise bring back the switch saved as
    // off.
    saver->saveData();
    app.applicationWillEnterForeground();
    EXPECT_FALSE(audio->isMusicPaused());
}

}  // namespace

namespace {

// Every row of the table of screen changes: the screen it opens, at once or through its fade.
TEST_F(LaunchTest, EveryScreenChangeOpensItsScreenAtOnceOrThroughItsFade) {
    const char* argv[] = {"glim"};
    AppDelegate app(1, const_cast<char**>(argv));
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    gx::Director& director = gx::Director::getInstance();
    director.mainLoop(1.0f / 60);
    // The changes below start from the cover, so the launch must have reached it first.
    ASSERT_NE(dynamic_cast<GlimGameScene*>(director.getRunningScene()->getChildren().front()), nullptr);

    // `opens` is compared with what running() returns; `fade` is in seconds, and 0 means the
    // screen changes within one frame.
    struct Case {
        ScreenChange change;
        const char* opens;
        float fade;
    };
    const Case cases[] = {
        {ScreenChange::CoverGuest, "loading", 0},
        {ScreenChange::CoverLogin, "loading", 0},
        {ScreenChange::LoadingDone, "map", 0},
        {ScreenChange::MapBack, "cover", 0},
        {ScreenChange::StartLevel, "play 3", 0.4f},
        {ScreenChange::WinNext, "map", 0.5f},
        {ScreenChange::WinRetry, "play 3", 0},
        {ScreenChange::WinBack, "map", 0},
        {ScreenChange::LoseBack, "map", 0},
        {ScreenChange::LoseRetry, "play 3", 0},
        {ScreenChange::RestartConfirm, "play 3", 0.2f},
        {ScreenChange::LeaveConfirm, "map", 0.2f},
    };
    // Twelve cases and the launch make 13 rows, so a row added to the table without a case here
    // fails the test.
    EXPECT_EQ(ScreenChanges::table().size(), std::size(cases) + 1);  // and the launch
    // Names the screen by the type of the scene's first child. The board adds its level, so a
    // change that opens the wrong level fails too.
    auto running = [&director]() -> std::string {
        gx::Node* layer = director.getRunningScene()->getChildren().front();
        if (dynamic_cast<GlimGameScene*>(layer)) return "cover";
        if (dynamic_cast<LoadingScene*>(layer)) return "loading";
        if (dynamic_cast<GlimMapScene*>(layer)) return "map";
        if (auto* board = dynamic_cast<GlimPlayingScene2*>(layer))
            return "play " + std::to_string(board->level);
        return "?";
    };
    // The cases share one running app, so each change leaves from the screen that the one before
    // it opened.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opens);
        EXPECT_FLOAT_EQ(ScreenChanges::row(c.change).fadeSeconds, c.fade);
        // Level 3 goes with every request, but only the changes that open a board show it.
        ScreenFlow::request(c.change, 3);
        // This frame carries out the request: a change without a fade is complete after it, one
        // with a fade has just begun.
        director.mainLoop(1.0f / 60);
        EXPECT_EQ(director.isInTransition(), c.fade > 0);
        // Adding 0.5 rounds to the nearest frame, so a product just below a whole number does not
        // lose one: 0.4 s gives 24 frames, 0.2 s gives 12, and no fade gives none.
        const int frames = static_cast<int>(c.fade * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) director.mainLoop(1.0f / 60);
        EXPECT_FALSE(director.isInTransition());
        EXPECT_EQ(running(), c.opens);
    }
}

TEST_F(LaunchTest, LaunchOpensTheCoverAndMapOpensTheMap) {
    const char* cover[] = {"glim"};
    AppDelegate app(1, const_cast<char**>(cover));
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    gx::Director& director = gx::Director::getInstance();
    director.mainLoop(1.0f / 60);
    EXPECT_NE(dynamic_cast<GlimGameScene*>(director.getRunningScene()->getChildren().front()), nullptr);

    // The cover is cleared away before the second launch, so the map found below can only come
    // from --map.
    director.reset();
    const char* map[] = {"glim", "--map"};
    AppDelegate mapApp(2, const_cast<char**>(map));
    ASSERT_TRUE(mapApp.applicationDidFinishLaunching());
    director.mainLoop(1.0f / 60);
    EXPECT_NE(dynamic_cast<GlimMapScene*>(director.getRunningScene()->getChildren().front()), nullptr);
}

}  // namespace
