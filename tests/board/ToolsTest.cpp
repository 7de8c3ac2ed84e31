// The tool bar and the tools on a real headless board: spending a tool (count, label, report,
// save), the purchase and settings hooks, a locked button, the layout of the bar, and the timings
// and effects of the hammer, the scissors and the magic wand.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/BottomBarPanels.h"
#include "board/GlimBottomLayer.h"
#include "board/GlimPlayingScene2.h"
#include "board/levelfile/LevelSource.h"
#include "board/levelfile/StageWriter.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/MenuItem.h"
#include "hosts/headless/HeadlessGame.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "shell/Analytics.h"

namespace {

// Plays a small level through a headless game and checks what each tool does to the bar, the
// board, the saved record, the reports and the sounds. The fixture turns level text into stage
// bytes, installs them and starts the level. A test then arms a tool with press, spends it with
// touchCell and moves time on with wait, so each timing is counted from the touch. The record, the
// reports, the audio engine and the panels hook are reached through static calls, which is why
// setup clears the reports and teardown removes the hook.
const char* kPlainBoard = R"(moves 20
target red 10
stars 1000 2000 3000
spawn yellow 50 blue 50
grid
  G Y G Y G
  R G Y G R
  Y R G Y Y
end
)";

// Notes each request instead of opening a screen. Tool indexes follow the bar: 0 hammer, 1
// scissors, 2 wand, 3 bomb.
struct RecordingPanels : BottomBarPanels {
    std::vector<int> purchases;
    int settings = 0;
    void openToolPurchase(GlimBottomLayer&, int toolIndex) override { purchases.push_back(toolIndex); }
    void openSettings(GlimBottomLayer&) override { ++settings; }
};

class Tools : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so logging is turned on again. A test's panels object is
    // local to its body and already gone by now, so the hook is cleared before the game is torn
    // down.
    void TearDown() override {
        BottomBarPanels::install(nullptr);
        game.reset();
        gx::setLogEnabled(true);
    }

    // Opens level `number` from the level text; `reached` is the player's highest open level.
    void open(const char* text, int number = 1, int reached = 40) {
        gx::setLogEnabled(false);
        // The old game goes first; assigning over it would build the new one while the old one
        // still existed.
        game.reset();
        game = std::make_unique<scenario::HeadlessGame>();
        game->seed(1);
        levelc::ParseResult parsed = levelc::parseLevel(text);
        ASSERT_TRUE(parsed.ok()) << parsed.errors[0].message;
        std::string error;
        ASSERT_TRUE(game->setStage(number, levelc::StageWriter::write(parsed.level), error)) << error;
        // Set before the level opens, because the bar is built against the player's progress: with
        // 1 all four tools are locked.
        game->reachLevel(reached);
        ASSERT_TRUE(game->openLevel(number, error)) << error;
        ASSERT_TRUE(game->start(error)) << error;
        // One second outlasts the 0.4 s for which the opening drop holds board input.
        game->wait(1);
        board = game->board();
        ASSERT_NE(board, nullptr);
        bar = board->bottomLayer;
        ASSERT_NE(bar, nullptr);
        // Drops whatever starting the level reported, so tests can count events from zero.
        Analytics::clearRecentEvents();
    }
    void press(const std::string& name) {
        std::string error;
        ASSERT_TRUE(game->press(name, error)) << error;
    }
    // Rows count upwards from the last line of the level text: in kPlainBoard, (2, 0) is the green
    // that starts the first line and (0, 1) the red in the last. Both phases hit the same point
    // with no time between them, so this is a tap and not a drag.
    void touchCell(int r, int c) {
        gx::Vec2 p;
        ASSERT_TRUE(game->cellPoint(r, c, p));
        game->touch(gx::TouchPhase::Began, p);
        game->touch(gx::TouchPhase::Ended, p);
    }
    static gx::NullAudioEngine* audio() {
        return dynamic_cast<gx::NullAudioEngine*>(&gx::AudioEngine::getInstance());
    }
    // Without the null audio engine the result is -1, so a check for 0 plays fails instead of
    // passing by accident.
    static int plays(const std::string& path) { return audio() ? audio()->effectPlayCount(path) : -1; }
    // Counts exact matches of the whole line, so a different amount or price in the text counts as
    // no report.
    static int reports(const std::string& line) {
        const auto& events = Analytics::recentEvents();
        return static_cast<int>(std::count(events.begin(), events.end(), line));
    }
    static GameDataSaver* saver() { return GameDataSaver::getInstance(); }

    std::unique_ptr<scenario::HeadlessGame> game;
    GlimPlayingScene2* board = nullptr;
    GlimBottomLayer* bar = nullptr;
};

TEST_F(Tools, TheFourButtonsSitWhereTheLessonsFrameThem) {
    open(kPlainBoard);
    const float middle = bar->getContentSize().width / 2;
    const float expected[] = {-198, -66, 66, 198};
    for (int i = 0; i < 4; ++i) {
        gx::MenuItemImage* button = bar->toolButton(i);
        // The bounding box is in the parent's space, so its middle is converted through the parent
        // and not through the button.
        const gx::Vec2 centre = button->getParent()->convertToWorldSpace(
            {button->getBoundingBox().getMidX(), button->getBoundingBox().getMidY()});
        EXPECT_FLOAT_EQ(centre.x - middle, expected[i]) << i;
        EXPECT_FLOAT_EQ(centre.y, 30 + 51) << i;
    }
    // The items button fits right of the bomb's, inside the window.
    EXPECT_LE(bar->itemsButton->getBoundingBox().getMaxX(), bar->getContentSize().width);
}

TEST_F(Tools, SpendingAToolLowersItsCountReportsTheUseAndSaves) {
    open(kPlainBoard);
    for (int i = 0; i < 3; ++i) bar->decToolOfIndex(0, 1);
    EXPECT_EQ(saver()->getCurHammer(), 0);
    EXPECT_EQ(bar->toolCountLabels[0]->getString(), "0");
    EXPECT_EQ(reports("use 1 amount=1 price=100"), 3);
    // One call makes one report: the bomb count falls by 2, from 3 to 1, while a single event is
    // added. The number after "use" is the tool index plus one.
    bar->decToolOfIndex(3, 2);
    EXPECT_EQ(saver()->getCurBomb(), 1);
    EXPECT_EQ(reports("use 4 amount=1 price=100"), 1);
    // An index outside the four only writes the record.
    bar->decToolOfIndex(4, 1);
    bar->decToolOfIndex(-1, 1);
    // Three hammer events and one bomb event make 4, so the two calls with outside indexes added
    // none.
    EXPECT_EQ(Analytics::recentEvents().size(), 4u);

    // What was spent is on disk: a new launch reads it back.
    std::string error;
    ASSERT_TRUE(game->restart(error)) << error;
    EXPECT_EQ(saver()->getCurHammer(), 0);
    EXPECT_EQ(saver()->getCurBomb(), 1);
    EXPECT_EQ(saver()->getCurBigMouth(), 3);
}

TEST_F(Tools, ATapWithNoneLeftAsksTheStoreAndArmsNothing) {
    open(kPlainBoard);
    RecordingPanels panels;
    BottomBarPanels::install(&panels);
    saver()->setCurHammer(0);
    // A negative count must be treated like zero: the tap asks for a purchase and arms nothing.
    saver()->setCurBomb(-2);
    press("tool.hammer");
    press("tool.bomb");
    EXPECT_EQ(panels.purchases, (std::vector<int>{0, 3}));
    EXPECT_FALSE(board->anyToolArmed());
    EXPECT_FALSE(bar->toolLook(0).armed);
    EXPECT_FALSE(bar->toolLook(1).masked);
    // A lesson calls the handlers without a button, to the same effect.
    bar->dazuiCallback(nullptr);
    EXPECT_TRUE(board->getCanRemoveRow());
    saver()->setCurMagicStick(0);
    bar->mofabangCallback(nullptr);
    EXPECT_EQ(panels.purchases.back(), 2);
    // The armed scissors are disarmed with the bar's resting look, not left to be spent unseen.
    EXPECT_FALSE(board->anyToolArmed());
}

TEST_F(Tools, APurchaseShowsItsCountAndThePauseButtonOpensTheSettings) {
    open(kPlainBoard);
    RecordingPanels panels;
    BottomBarPanels::install(&panels);
    saver()->setCurMagicStick(3);
    bar->showToolCount(2);
    EXPECT_EQ(bar->toolLook(2).shownCount, 3);
    press("pause");
    EXPECT_EQ(panels.settings, 1);
    // Without the screens' panels a tap only logs.
    BottomBarPanels::install(nullptr);
    saver()->setCurHammer(0);
    press("tool.hammer");
    press("pause");
    // The panels object still exists but is no longer installed, so its unchanged counts show that
    // neither tap reached it.
    EXPECT_EQ(panels.purchases.size(), 0u);
    EXPECT_EQ(panels.settings, 1);
}

TEST_F(Tools, ALockedButtonShowsTheLockAndIgnoresTaps) {
    open(kPlainBoard, 1, 1);
    for (int i = 0; i < 4; ++i) {
        gx::MenuItemImage* button = bar->toolButton(i);
        EXPECT_TRUE(bar->toolLook(i).locked) << i;
        EXPECT_EQ(button->getOpacity(), 175) << i;
        EXPECT_NE(button->getChildByTag(GlimBottomLayer::kLockTag), nullptr) << i;
        EXPECT_FALSE(button->getChildByTag(GlimBottomLayer::kIconTag)->isVisible()) << i;
        EXPECT_FALSE(bar->toolCountLabels[static_cast<size_t>(i)]->isVisible()) << i;
    }
    // Taken as a baseline, since earlier steps may have played the same click.
    const int clicks = plays("music/01-btn.mp3");
    press("tool.scissors");
    EXPECT_FALSE(board->anyToolArmed());
    EXPECT_EQ(plays("music/01-btn.mp3"), clicks);
    // Building the bar caught nothing up at level 1 and wrote the record.
    EXPECT_FALSE(saver()->getGuideProgress()[0]);
}

TEST_F(Tools, ArmingOneToolClearsTheOthersAndRestingPutsEveryButtonBack) {
    open(kPlainBoard);
    press("tool.bomb");
    press("tool.scissors");
    EXPECT_TRUE(board->getCanRemoveRow());
    EXPECT_FALSE(board->getCanMakeBomb());
    EXPECT_FALSE(bar->toolLook(3).armed);
    EXPECT_TRUE(bar->toolLook(3).masked);
    EXPECT_FLOAT_EQ(bar->toolButton(3)->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(bar->toolButton(1)->getScale(), 1.0f);
    // Called while the scissors are armed, so it has both an armed button and masked ones to put
    // back.
    bar->updateLayer();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(bar->toolLook(i).masked) << i;
        EXPECT_FALSE(bar->toolLook(i).armed) << i;
        EXPECT_FLOAT_EQ(bar->toolButton(i)->getScale(), 1.0f) << i;
    }
}

TEST_F(Tools, TheHammerHitsAfter0_45SecondsWithTheBurstOfItsTint) {
    open(kPlainBoard);
    press("tool.hammer");
    touchCell(2, 0);  // green, tint (151, 245, 109)
    GlimSprite* green = board->dotAt(2, 0);
    EXPECT_EQ(board->tempHammers, 1);
    // The tool is paid for at the touch, before the blow lands.
    EXPECT_EQ(saver()->getCurHammer(), 2);
    EXPECT_EQ(reports("use 1 amount=1 price=100"), 1);
    // 0.43 s and then 0.43 + 0.04 = 0.47 s lie on either side of the 0.45 s hit.
    game->wait(0.43);
    EXPECT_TRUE(green->isVisible());
    EXPECT_EQ(plays("music/28-hammer.mp3"), 0);
    game->wait(0.04);
    EXPECT_FALSE(green->isVisible());
    EXPECT_EQ(plays("music/28-hammer.mp3"), 1);
    bool burst = false;
    // The burst sits one level below a child of the board and carries its tint in hex: 151, 245,
    // 109 is 97, f5, 6d.
    for (gx::Node* child : board->getChildren())
        for (gx::Node* inner : child->getChildren()) burst = burst || inner->getName() == "daochu/#97f56d";
    EXPECT_TRUE(burst);
    // The clear step comes 0.7 s after the hit, with the flag still set: no move is used.
    EXPECT_FALSE(green->isSelected());
    // Brings the time since the touch to 1.17 s, just past 0.45 + 0.7 = 1.15 s.
    game->wait(0.7);
    EXPECT_TRUE(green->isSelected());
    EXPECT_EQ(board->step, 20);
    EXPECT_FALSE(board->anyToolArmed());
}

TEST_F(Tools, TheScissorsEatTheRowFromLeftToRightInTwoSeconds) {
    open(kPlainBoard);
    press("tool.scissors");
    // The touch is in column 3, but it only chooses the row: eating still starts at column 0.
    touchCell(1, 3);
    ASSERT_NE(board->getChildByTag(21), nullptr);
    const auto looping = audio()->playingEffects();
    ASSERT_TRUE(std::any_of(looping.begin(), looping.end(), [](const gx::NullAudioEngine::EffectPlay& e) {
        return e.path == "music/29-bigmouth.mp3" && e.loop;
    }));
    game->wait(1.0);
    // Half way: the mouth has passed the first columns and not yet the last.
    EXPECT_FALSE(board->dotAt(1, 0)->isVisible());
    EXPECT_FALSE(board->dotAt(1, 1)->isVisible());
    EXPECT_TRUE(board->dotAt(1, 4)->isVisible());
    EXPECT_TRUE(board->dotAt(0, 1)->isVisible());
    // 1.0 + 1.05 = 2.05 s, just past the end of the run. By then the mouth node is gone and the
    // hidden pieces are selected for clearing.
    game->wait(1.05);
    EXPECT_EQ(board->getChildByTag(21), nullptr);
    for (int c = 0; c < 5; ++c) EXPECT_TRUE(board->dotAt(1, c)->isSelected()) << c;
    const auto after = audio()->playingEffects();
    EXPECT_FALSE(std::any_of(after.begin(), after.end(), [](const gx::NullAudioEngine::EffectPlay& e) {
        return e.path == "music/29-bigmouth.mp3";
    }));
    game->wait(0.1);
    EXPECT_FALSE(board->isScheduled("dotEatUpdate"));
}

TEST_F(Tools, LeavingTheBoardMidRowStopsTheScissorsSound) {
    open(kPlainBoard);
    press("tool.scissors");
    touchCell(1, 3);
    game->wait(0.5);
    std::string error;
    ASSERT_TRUE(game->openLevel(1, error)) << error;
    // Only 1 s has been waited since the touch, half of the 2 s run, so the sound cannot have
    // ended in the normal way: leaving the board must have stopped it.
    game->wait(0.5);
    const auto after = audio()->playingEffects();
    EXPECT_FALSE(std::any_of(after.begin(), after.end(), [](const gx::NullAudioEngine::EffectPlay& e) {
        return e.path == "music/29-bigmouth.mp3";
    }));
}

TEST_F(Tools, TheWandClearsItsColour0_7SecondsAfterTheTouch) {
    open(kPlainBoard);
    press("tool.wand");
    touchCell(1, 0);  // red
    EXPECT_EQ(board->linkColor, board->dotAt(1, 0)->getColor());
    EXPECT_TRUE(board->clearColor);
    // 0.68 s and then 0.72 s lie on either side of the 0.7 s delay.
    game->wait(0.68);
    EXPECT_EQ(plays("music/30-magicstick.mp3"), 0);
    EXPECT_FALSE(board->dotAt(0, 1)->isSelected());
    game->wait(0.04);
    EXPECT_EQ(plays("music/30-magicstick.mp3"), 1);
    EXPECT_TRUE(board->dotAt(0, 1)->isSelected());  // the other red pieces
    EXPECT_TRUE(board->dotAt(1, 4)->isSelected());
    EXPECT_EQ(board->tempCircles, 0);
}

}  // namespace
