// The level dialogs on real boards: the target dialog closes once (one opening drop however it is
// closed), the win dialog's count (none for a score of 0) and the life it gives back, the refill
// offer reached by reference beside another panel of the same tag, and the lives tested before a
// level starts from the win dialog's "next".
#include <vector>

#include "board/ColourSymbols.h"
#include "board/GlimPlayingScene2.h"
#include "board/levelfile/LevelSource.h"
#include "board/levelfile/StageWriter.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MenuItem.h"
#include "engine/scene/Layer.h"
#include "progress/GameDataSaver.h"
#include "progress/LevelResults.h"
#include "progress/MapControl.h"
#include "screens/GlimMapScene.h"
#include "screens/LoseDialog.h"
#include "screens/RefillDialog.h"
#include "screens/ScreensFixture.h"
#include "screens/StartDialog.h"
#include "screens/TargetDialog.h"
#include "screens/WinDialog.h"

namespace {

// The named menu item under `node`, or nullptr.
gx::MenuItem* findItem(gx::Node* node, const std::string& name) {
    // Depth-first search that tests a node before its children, so the first match in child order
    // wins when a name occurs twice. `node` itself must not be null. The callers below use the
    // result directly, so the named button has to exist in the dialog they pass.
    if (auto* item = dynamic_cast<gx::MenuItem*>(node); item && item->getName() == name) return item;
    for (gx::Node* child : node->getChildren())
        if (gx::MenuItem* found = findItem(child, name)) return found;
    return nullptr;
}

// The target icons under `node` that show a colour-blind symbol now.
int symbolsShown(gx::Node* node) {
    // A SymbolSprite counts only while its symbolColour() is not 0. The tree is walked afresh on
    // each call, so the same dialog can be counted before and after the colour-blind mode changes.
    int n = 0;
    if (auto* icon = dynamic_cast<SymbolSprite*>(node); icon && icon->symbolColour() != 0) ++n;
    for (gx::Node* child : node->getChildren()) n += symbolsShown(child);
    return n;
}

// Fixture for dialogs over a small board built in memory. The screen changes the dialogs ask for
// are collected in `changes`, so a test can check which one was requested, for which level and how
// many times.
class LevelDialogsTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        ScreenFlow::install(&changes);
    }

    // Builds and runs a 3 by 3 board with ten moves and a single target. `cells` must hold columns
    // times rows entries, here nine, and the four spawn weights add up to 100. The stage bytes
    // come from StageWriter, so no stage file is needed for `level`. MapControl is given the same
    // number as the scene, which keeps the two in agreement.
    GlimPlayingScene2* board(int level = 3) {
        levelc::LevelSource source;
        source.moves = 10;
        source.targets = {TargetConfig(1, 2, 10)};
        source.starScores = {1000, 2000, 3000};
        source.spawnWeights = {{2, 25}, {3, 25}, {6, 25}, {7, 25}};
        source.columns = 3;
        source.rows = 3;
        source.cells = {103, 106, 107, 106, 107, 103, 102, 102, 106};
        MapControl::getInstance()->setCurLevel(level);
        return run(GlimPlayingScene2::createWithStage(level, levelc::StageWriter::write(source)));
    }

    // Pairs of a ScreenChange and a level number, in the order they were requested. Googletest
    // makes a new fixture object for each test, so the list starts empty every time.
    RecordedChanges changes;
};

TEST_F(LevelDialogsTest, TheTargetDialogClosesOnceAndTheOpeningDropRunsOnce) {
    GlimPlayingScene2* b = board();
    frames(1);
    TargetDialog* dialog = b->targetDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(b->startOpeningDropIfPending()) << "a first tap on the board no longer starts the level";
    // Closing ends with the dialog leaving its parent, which could free it. The extra reference
    // keeps the pointer usable for the second close() and the getParent() check, and the release()
    // below balances it.
    dialog->retain();
    EXPECT_TRUE(dialog->close());
    advance(0.1f);
    // A tenth of a second into the closing, a second close() is refused. The board has already let
    // go of its pointer and counted its one opening drop by then, though the dialog only has to be
    // off the scene after 0.3 seconds in all.
    EXPECT_FALSE(dialog->close());
    EXPECT_EQ(b->openingDrops, 1);
    EXPECT_EQ(b->targetDialog, nullptr);
    advance(0.2f);
    EXPECT_EQ(dialog->getParent(), nullptr) << "removed once it has fallen away";
    dialog->release();
    EXPECT_EQ(b->openingDrops, 1);
}

TEST_F(LevelDialogsTest, TheStartAndTargetDialogsShowTheTargetsSymbolsInColourBlindMode) {
    colourblind::setEnabled(true);
    GlimPlayingScene2* b = board();
    frames(1);
    ASSERT_NE(b->targetDialog, nullptr);
    EXPECT_EQ(symbolsShown(b->targetDialog), 1) << "the green target";
    // StartDialog::create() takes no level, so the current level has to be set before it is
    // called.
    MapControl::getInstance()->setCurLevel(1);
    StartDialog* start = StartDialog::create();
    ASSERT_NE(start, nullptr);
    b->addChild(start, 100);
    EXPECT_GE(symbolsShown(start), 1);
    // The switch acts on a dialog that is already open: its symbols are gone at the next count,
    // with no frame run and no rebuild in between. It also leaves the mode off for the tests that
    // follow.
    colourblind::setEnabled(false);
    EXPECT_EQ(symbolsShown(start), 0);
}

TEST_F(LevelDialogsTest, AWinScoreOfZeroShowsZeroAndSchedulesNoCount) {
    gx::Layer* play = run(gx::Layer::create());
    // The last argument is the score, and the first is the level that a retry asks for.
    WinDialog* win = WinDialog::create(3, 0, 0);
    play->addChild(win, 10);
    EXPECT_FALSE(win->isScheduled("increase"));
    advance(2);
    EXPECT_EQ(win->scoreLabel->getString(), "0");
}

TEST_F(LevelDialogsTest, TheWinCountEndsOnTheScoreInOneSecond) {
    gx::Layer* play = run(gx::Layer::create());
    WinDialog* win = WinDialog::create(3, 2, 345);
    play->addChild(win, 10);
    advance(0.5f);
    // Half way through the one-second count, an even rise to 345 would stand near 172. The wide
    // bounds leave room for the size of the steps. The next advance brings the total to 1.05
    // seconds, just past the end.
    const int halfway = std::stoi(win->scoreLabel->getString());
    EXPECT_GT(halfway, 100);
    EXPECT_LT(halfway, 250);
    advance(0.55f);
    EXPECT_EQ(win->scoreLabel->getString(), "345");
    EXPECT_FALSE(win->isScheduled("increase"));
}

TEST_F(LevelDialogsTest, TheWinGivesBackTheEntryLifeAndFullLivesRestartTheCountdown) {
    auto* saver = GameDataSaver::getInstance();
    // From 5 lives the entry leaves 4 and the win restores 5. Lives are then full, so the
    // countdown goes from 120 back to its whole 1800 seconds.
    saver->setCurLives(5);
    spendLifeOnLevelEntry();
    saver->setDisplayTime(120);
    gx::Layer* play = run(gx::Layer::create());
    play->addChild(WinDialog::create(3, 1, 10), 10);
    EXPECT_EQ(saver->getCurLives(), 5);
    EXPECT_EQ(saver->getDisplayTime(), 1800);

    // Below the full five, the life comes back (3, 2, 3) but the running countdown keeps its 120
    // seconds. The third dialog has no new entry behind it, so it adds nothing.
    saver->setCurLives(3);
    spendLifeOnLevelEntry();
    saver->setDisplayTime(120);
    play->addChild(WinDialog::create(3, 1, 10), 10);
    EXPECT_EQ(saver->getCurLives(), 3);
    EXPECT_EQ(saver->getDisplayTime(), 120);
    play->addChild(WinDialog::create(3, 1, 10), 10);
    EXPECT_EQ(saver->getCurLives(), 3) << "one entry, one life back";
}

TEST_F(LevelDialogsTest, TheRefillIsBoughtByReferenceBesideAnotherPanelOfTheSameTag) {
    auto* saver = GameDataSaver::getInstance();
    saver->setCurLives(0);
    saver->setCurYezi(60);
    GlimPlayingScene2* b = board();
    // It is added before the refill offer and carries the same tag, 100, so a lookup by tag could
    // return this panel in place of the offer.
    gx::Layer* settings = gx::Layer::create();  // the play settings panel shares the tag
    b->addChild(settings, 100, 100);
    WinDialog* win = WinDialog::create(3, 1, 10);
    b->addChild(win, 10);
    saver->setCurLives(0);  // the win gave one back; spent again elsewhere
    win->retryMenuItemCallback(nullptr);
    EXPECT_TRUE(changes.changes.empty()) << "no life: no retry";
    auto* refill = dynamic_cast<RefillDialog*>(MapControl::getInstance()->getDialogStack().back());
    ASSERT_NE(refill, nullptr);
    EXPECT_EQ(refill->getParent(), b);
    EXPECT_EQ(refill->getTag(), 100);
    advance(0.5f);
    refill->retain();  // the dialog goes with its purchase; kept here to look at it
    // The purchase fills the lives to 5 and costs 50 leaves, 60 down to 10. It removes the offer
    // and then carries out the retry that was held back.
    findItem(refill, "refill.buy")->activate();
    EXPECT_EQ(saver->getCurLives(), 5);
    EXPECT_EQ(saver->getCurYezi(), 10);
    EXPECT_EQ(refill->getParent(), nullptr);
    refill->release();
    EXPECT_EQ(settings->getParent(), b);
    EXPECT_EQ(MapControl::getInstance()->getDialogStack().back(), win)
        << "only the win dialog is left listed";
    // The player asked to play again: with the lives bought, the level starts at once.
    ASSERT_EQ(changes.changes.size(), 1u);
    EXPECT_EQ(changes.changes[0], std::make_pair(ScreenChange::WinRetry, 3));
    win->retryMenuItemCallback(nullptr);
    EXPECT_EQ(changes.changes.size(), 1u) << "once";
}

TEST_F(LevelDialogsTest, RetryFromTheLoseDialogNeedsALifeAndTooFewLeavesBuyNothing) {
    auto* saver = GameDataSaver::getInstance();
    GlimPlayingScene2* b = board();
    LoseDialog* lose = LoseDialog::create(3);
    b->addChild(lose, 12);
    saver->setCurLives(0);
    // One leaf short of the price of 50: the button may be pressed, but lives, leaves and the
    // requested screen stay as they were.
    saver->setCurYezi(49);
    lose->retryMenuItemCallback(nullptr);
    auto* refill = dynamic_cast<RefillDialog*>(MapControl::getInstance()->getDialogStack().back());
    ASSERT_NE(refill, nullptr);
    advance(0.5f);
    findItem(refill, "refill.buy")->activate();
    EXPECT_EQ(saver->getCurLives(), 0);
    EXPECT_EQ(saver->getCurYezi(), 49);
    EXPECT_TRUE(changes.changes.empty());
    saver->setCurLives(1);
    lose->retryMenuItemCallback(nullptr);
    lose->retryMenuItemCallback(nullptr);  // a second tap before the screen changes
    ASSERT_EQ(changes.changes.size(), 1u);
    EXPECT_EQ(changes.changes[0], std::make_pair(ScreenChange::LoseRetry, 3));
}

TEST_F(LevelDialogsTest, ALevelWithoutAStageFileDoesNotStart) {
    MapControl::getInstance()->setCurLevel(150);  // no install has a stage file for it
    GlimMapScene* map = run(GlimMapScene::create());
    frames(1);
    StartDialog* start = map->openStartDialog();
    ASSERT_NE(start, nullptr);
    // The start stops before a life is spent or a screen change is requested, and the dialog stays
    // listed.
    start->startCallback(nullptr);
    EXPECT_TRUE(changes.changes.empty());
    EXPECT_EQ(GameDataSaver::getInstance()->getCurLives(), 5);
    EXPECT_TRUE(MapControl::getInstance()->getDialogStack().contains(start));
}

TEST_F(LevelDialogsTest, StartAfterNextWithNoLivesOpensTheRefillOfferInstead) {
    GameDataSaver::getInstance()->setCurLives(0);
    MapControl::getInstance()->setCurLevel(4);
    GlimMapScene* map = run(GlimMapScene::create());
    frames(1);
    StartDialog* start = map->openStartDialog();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->level, 4);
    // With no lives the refill offer goes on top of the dialog stack and the start dialog remains
    // usable. The same object starts level 4 below once a life is there, and only then leaves the
    // stack.
    start->startCallback(nullptr);
    EXPECT_TRUE(changes.changes.empty());
    EXPECT_NE(dynamic_cast<RefillDialog*>(MapControl::getInstance()->getDialogStack().back()), nullptr);

    GameDataSaver::getInstance()->setCurLives(1);
    start->startCallback(nullptr);
    ASSERT_EQ(changes.changes.size(), 1u);
    EXPECT_EQ(changes.changes[0], std::make_pair(ScreenChange::StartLevel, 4));
    EXPECT_FALSE(MapControl::getInstance()->getDialogStack().contains(start));
}

}  // namespace
