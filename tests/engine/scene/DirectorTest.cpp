// Director: scene changes at once and through a fade (the moments of every callback), the
// design resolution with the no-border policy, and window-to-design conversion.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/EngineFixture.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/TransitionFade.h"

namespace gx::test {
namespace {

// A scene that records each lifecycle call with the frame it happened in.
class LoggingScene : public Scene {
public:
    static LoggingScene* create(std::vector<std::string>* log, const std::string& name) {
        auto* s = createNode<LoggingScene>();
        s->m_log = log;
        s->setName(name);
        return s;
    }
    void onEnter() override {
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("entered");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exiting");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }

private:
    void note(const char* what) {
        m_log->push_back(getName() + ":" + what + "@" +
                         std::to_string(Director::getInstance().getTotalFrames()));
    }
    std::vector<std::string>* m_log = nullptr;
};

class DirectorTest : public EngineTest {
protected:
    // A member, so that scenes torn down after the test body can still write to it.
    std::vector<std::string> log;
};

TEST_F(DirectorTest, ReplaceSceneAtOnceSwapsInTheNextFrame) {
    Director& d = Director::getInstance();
    d.runWithScene(LoggingScene::create(&log, "a"));
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter@0", "a:entered@0"}));
    Scene* b = LoggingScene::create(&log, "b");
    d.replaceScene(b);
    EXPECT_NE(d.getRunningScene(), b);  // not before the frame
    clock.runFrames(1);
    EXPECT_EQ(d.getRunningScene(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter@0", "a:entered@0", "a:exiting@0", "a:exit@0",
                                             "b:enter@0", "b:entered@0"}));
}

TEST_F(DirectorTest, FadeCallsEachSceneAtTheMomentsTheFadeImplies) {
    Director& d = Director::getInstance();
    d.runWithScene(LoggingScene::create(&log, "a"));
    clock.runFrames(10);
    log.clear();
    Scene* b = LoggingScene::create(&log, "b");
    d.replaceScene(TransitionFade::create(0.4f, b));
    // Frame 10 (the 11th) applies the change; the fade's time starts with the frame after it:
    // black at 0.2 s (12 frames later), done at 0.4 s (24 frames later).
    clock.runFrames(1);
    EXPECT_TRUE(d.isInTransition());
    auto* fade = static_cast<TransitionFade*>(d.getRunningScene());
    clock.runFrames(6);
    EXPECT_NEAR(fade->getCoverOpacity(), 128, 1);
    clock.runFrames(30);
    EXPECT_EQ(d.getRunningScene(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"a:exiting@10", "a:exit@22", "b:enter@22", "b:entered@34"}));
}

TEST_F(DirectorTest, InputIsIgnoredDuringAFadeAndAChangeAskedForThenWaitsForItsEnd) {
    Director& d = Director::getInstance();
    d.runWithScene(LoggingScene::create(&log, "a"));
    Scene* b = LoggingScene::create(&log, "b");
    d.replaceScene(TransitionFade::create(0.2f, b));
    clock.runFrames(2);
    EXPECT_FALSE(d.getEventDispatcher()->isEnabled());
    Scene* c = LoggingScene::create(&log, "c");
    d.replaceScene(c);
    EXPECT_TRUE(d.isInTransition());
    clock.advance(0.25);
    EXPECT_EQ(d.getRunningScene(), c);
    EXPECT_TRUE(d.getEventDispatcher()->isEnabled());
    // b still completes its fade before it leaves.
    auto entered =
        std::find_if(log.begin(), log.end(), [](const auto& l) { return l.starts_with("b:entered"); });
    auto left = std::find_if(log.begin(), log.end(), [](const auto& l) { return l.starts_with("b:exit@"); });
    EXPECT_TRUE(entered < left && left != log.end());
}

TEST_F(DirectorTest, ResetDuringAFadeLeavesNoSceneEntered) {
    Director& d = Director::getInstance();
    d.runWithScene(LoggingScene::create(&log, "a"));
    d.replaceScene(TransitionFade::create(0.4f, LoggingScene::create(&log, "b")));
    clock.advance(0.3);
    d.reset();
    EXPECT_EQ(d.getRunningScene(), nullptr);
    int enters = 0, exits = 0;
    for (const auto& l : log) {
        if (l.find(":enter@") != std::string::npos) ++enters;
        if (l.find(":exit@") != std::string::npos) ++exits;
    }
    EXPECT_EQ(enters, exits);
}

TEST_F(DirectorTest, NoBorderFillsTheWindowAndMapsWindowPixelsToDesignUnits) {
    Director& d = Director::getInstance();
    // The canvas of a 720 x 1280 phone: the design size has the window's own aspect ratio.
    d.setFrameSize(720, 1280);
    d.setDesignResolutionSize(614, 1091.5555f, ResolutionPolicy::NoBorder);
    EXPECT_EQ(d.getWinSize(), Size(614, 1091.5555f));
    EXPECT_NEAR(d.getVisibleSize().width, 614, 0.01);
    Vec2 topLeft = d.convertToGL({0, 0});
    EXPECT_NEAR(topLeft.x, 0, 0.01);
    EXPECT_NEAR(topLeft.y, 1091.5555, 0.01);
    Vec2 mid = d.convertToGL({360, 640});
    EXPECT_NEAR(mid.x, 307, 0.01);
    EXPECT_NEAR(mid.y, 545.78, 0.01);
    // A wider window crops the canvas top and bottom; the middle still maps to the middle.
    d.setFrameSize(1000, 1280);
    d.setDesignResolutionSize(614, 1024, ResolutionPolicy::NoBorder);
    EXPECT_NEAR(d.getScaleX(), 1000.f / 614, 1e-4);
    EXPECT_LT(d.getVisibleSize().height, 1024);
    Vec2 c = d.convertToGL({500, 640});
    EXPECT_NEAR(c.x, 307, 0.01);
    EXPECT_NEAR(c.y, 512, 0.01);
    Vec2 back = d.convertToUI(c);
    EXPECT_NEAR(back.x, 500, 0.01);
    EXPECT_NEAR(back.y, 640, 0.01);
    d.setFrameSize(720, 1280);
    d.setDesignResolutionSize(614, 1091.5555f, ResolutionPolicy::NoBorder);
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFramesButTheWallClockMoves) {
    Director& d = Director::getInstance();
    runScene();
    int64_t before = WallClock::get().nowMillis();
    d.stopAnimation();
    EXPECT_EQ(clock.advance(60), 0);
    EXPECT_EQ(d.getTotalFrames(), 0u);
    EXPECT_EQ(WallClock::get().nowMillis() - before, 60000);
    d.startAnimation();
    EXPECT_EQ(clock.advance(0.5), 30);
}

TEST_F(DirectorTest, EndTearsDownAtTheNextFrame) {
    Director& d = Director::getInstance();
    runScene();
    d.end();
    EXPECT_TRUE(d.isEndRequested());
    clock.runFrames(1);
    EXPECT_EQ(d.getRunningScene(), nullptr);
    EXPECT_TRUE(d.isEndRequested());  // the host loop sees it and stops
    runScene();
    EXPECT_FALSE(d.isEndRequested());
}

}  // namespace
}  // namespace gx::test
