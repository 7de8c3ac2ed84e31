// The board's move rules on a real headless board: who may start or grow a link, the link
// sounds, a payout that finds no piece to carry its bombs, the lives countdown and the Back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "board/GlimPlayingScene2.h"
#include "board/PieceArt.h"
#include "board/levelfile/LevelSource.h"
#include "board/levelfile/StageWriter.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "hosts/headless/HeadlessGame.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"

namespace {

// These tests open small text levels on a headless game and check the board's rules through the
// same touches, links and key presses a player would make. Each test calls open() first, which
// replaces the game and fetches the new board. Then it either drives the board through the game or
// sets the board's own fields to reach a rare state directly. Results are read from the board's
// public state, the save record and the list of sounds handed to the null audio engine.
class BoardMoves : public ::testing::Test {
protected:
    // Turns the level text into stage bytes, installs them as level 1 and plays that level, so a
    // test goes through the same stage format as a level file. The wait lets the opening run
    // before a test looks at the pieces.
    void open(const std::string& levelText) {
        gx::setLogEnabled(false);
        game.reset();  // one game at a time: the old one tears the engine down when it goes
        game = std::make_unique<scenario::HeadlessGame>();
        game->seed(1);
        game->setLessonsDone(true);  // level 1 without its lesson cover
        levelc::ParseResult parsed = levelc::parseLevel(levelText);
        ASSERT_TRUE(parsed.ok()) << parsed.errors[0].message;
        std::string error;
        ASSERT_TRUE(game->setStage(1, levelc::StageWriter::write(parsed.level), error)) << error;
        ASSERT_TRUE(game->openLevel(1, error)) << error;
        ASSERT_TRUE(game->start(error)) << error;
        game->wait(1);
        // The pointer belongs to the running game, so the next open() makes it stale along with
        // every piece taken from it.
        board = game->board();
        ASSERT_NE(board, nullptr);
    }
    // Gives the touch point of a cell. The check is a non-fatal one because a fatal gtest
    // assertion cannot be used in a function that returns a value.
    gx::Vec2 at(int r, int c) {
        gx::Vec2 p;
        EXPECT_TRUE(game->cellPoint(r, c, p));
        return p;
    }
    // Only starts a touch; the test must send Ended itself, or the finger stays down for the next
    // step.
    void down(int r, int c) { game->touch(gx::TouchPhase::Began, at(r, c)); }
    void move(int r, int c) { game->touch(gx::TouchPhase::Moved, at(r, c)); }
    std::vector<std::string> effects() {
        std::vector<std::string> out;
        if (auto* audio = dynamic_cast<gx::NullAudioEngine*>(&gx::AudioEngine::getInstance()))
            for (const auto& e : audio->effectHistory()) out.push_back(e.path);
        return out;
    }
    // Looks through the whole effect history, so it shows that a sound was played at some point,
    // not that it was the latest one.
    bool played(const std::string& path) {
        auto e = effects();
        return std::find(e.begin(), e.end(), path) != e.end();
    }

    std::unique_ptr<scenario::HeadlessGame> game;
    GlimPlayingScene2* board = nullptr;
};

// The first grid line is the highest row and row 0 is the bottom one, so here A is (2,0) and # is
// (0,2). Red neither stands on the grid nor spawns, so the target stays open and the level cannot
// be won during a test.
const char* kMixedBoard = R"(moves 20
target red 10
stars 1000 2000 3000
spawn green 50 yellow 50
grid
  A X @ H
  G Y G \
  Y G # Y
end
)";

}  // namespace

TEST_F(BoardMoves, OnlyLinkablePiecesStartOrGrowALink) {
    open(kMixedBoard);
    // anchor, poison, balloon, hole, slope, outside: no link, but the board keeps the touch
    const std::pair<int, int> blocked[] = {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {1, 3}, {0, 2}};
    for (auto [r, c] : blocked) {
        down(r, c);
        EXPECT_FALSE(board->linking) << r << "," << c;
        EXPECT_TRUE(board->selectedDots.empty()) << r << "," << c;
        game->touch(gx::TouchPhase::Ended, at(r, c));
    }
    down(1, 0);  // green
    ASSERT_TRUE(board->linking);
    move(0, 1);  // green, but diagonal
    EXPECT_EQ(board->selectedDots.size(), 1u);
    move(1, 1);  // yellow: ignored, the link goes on
    EXPECT_EQ(board->selectedDots.size(), 1u);
    EXPECT_TRUE(board->linking);
    game->touch(gx::TouchPhase::Ended, at(1, 1));
    // Lifting the finger from a chain of one piece leaves all 20 moves in place.
    EXPECT_EQ(board->step, 20) << "a one-piece chain is no move";

    board->levelPassed = true;
    down(1, 0);
    EXPECT_FALSE(board->linking) << "no link once the level is passed";
    game->touch(gx::TouchPhase::Ended, at(1, 0));
}

TEST_F(BoardMoves, LinkSoundsFollowTheChainLengthAndALoopPlaysItsOwn) {
    open(R"(moves 20
target red 10
stars 1000 2000 3000
spawn green 50 yellow 50
grid
  G G G G
  G G G G
  G G G G
end
)");
    down(0, 0);
    EXPECT_TRUE(played("music/02.mp3"));
    // A snake through all twelve pieces: rows 0, 1 and 2 in turn.
    for (int c = 1; c < 4; ++c) move(0, c);
    // Row 1 runs from right to left, since each new piece must be beside the last one: (0,3) is
    // followed by (1,3), and (1,0) by (2,0).
    for (int c = 3; c >= 0; --c) move(1, c);
    for (int c = 0; c < 4; ++c) move(2, c);
    EXPECT_EQ(board->selectedDots.size(), 12u);
    EXPECT_TRUE(played("music/11.mp3"));
    EXPECT_FALSE(played("music/12-square.mp3"));
    // The chain ends at (2,3) with (2,2) before it, so (1,3) closes a loop.
    move(1, 3);  // (1,3) is in the chain, next to the last entry and not the one before it
    EXPECT_TRUE(board->loopClosed);
    EXPECT_TRUE(played("music/12-square.mp3"));
    game->touch(gx::TouchPhase::Ended, at(1, 3));
}

TEST_F(BoardMoves, PayoutWithoutAnyPieceForABombEndsInTheWin) {
    open(R"(moves 20
target green 1
stars 1000 2000 3000
spawn green 50 yellow 50
grid
  G Y G
  Y G Y
end
)");
    // The target of 1 is met with 3 moves left, which is what starts the payout. With every piece
    // hidden, no bomb can be placed, and the payout still has to use up the moves and reach the
    // win.
    board->targetProgress[0] = 1;
    board->setStep(3);
    for (auto& dot : board->dots) dot->setVisible(false);
    board->judgeResult();
    EXPECT_EQ(board->step, 0);
    EXPECT_EQ(board->outcome, GlimPlayingScene2::MoveOutcome::Won);
    EXPECT_TRUE(board->bombs.empty());
}

TEST_F(BoardMoves, LivesCountDownEverySecondAndTheBackKeyClosesTheNewestDialog) {
    open(kMixedBoard);
    GameDataSaver* saver = GameDataSaver::getInstance();
    saver->setCurLives(3);
    saver->setDisplayTime(10);
    game->wait(3.0);
    EXPECT_EQ(saver->getDisplayTime(), 7);
    // At zero, the next tick adds a life and starts a new wait of 1800 seconds; it does not count
    // below zero.
    saver->setDisplayTime(0);
    game->wait(1.0);
    EXPECT_EQ(saver->getCurLives(), 4);
    EXPECT_EQ(saver->getDisplayTime(), 1800);
    // Any value below zero has to count as run out; subtracting a second from this one would
    // overflow.
    saver->setDisplayTime(INT64_MIN);  // as a damaged save can hold it
    game->wait(1.0);
    EXPECT_EQ(saver->getCurLives(), 5);
    EXPECT_EQ(saver->getDisplayTime(), 1800);
    saver->setCurLives(5);
    saver->setDisplayTime(100);
    game->wait(2.0);
    EXPECT_EQ(saver->getDisplayTime(), 100) << "a full stock of lives stops the countdown";

    gx::Layer* dialog = gx::Layer::create();
    board->addChild(dialog, 10);
    // The Back key acts on this stack, so the dialog must be pushed here as well as added to the
    // board.
    MapControl::getInstance()->getDialogStack().push(dialog);
    game->keyBack();
    EXPECT_TRUE(MapControl::getInstance()->getDialogStack().empty());
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(BoardMoves, MovesBoughtAfterRunningOutContinueTheLevel) {
    open(R"(moves 1
target red 10
stars 1000 2000 3000
spawn green 50 yellow 50
grid
  G Y G
  Y G Y
  G G Y
end
)");
    std::string error;
    // The bottom line starts with G G, so this link is valid and spends the only move.
    ASSERT_TRUE(game->link({{0, 0}, {0, 1}}, error)) << error;
    ASSERT_EQ(board->outcome, GlimPlayingScene2::MoveOutcome::OutOfMoves);
    EXPECT_FALSE(game->boardTakesTouches());
    // Setting a new move count is enough to leave the out-of-moves state and let touches through
    // again.
    board->setStep(5);
    EXPECT_EQ(board->outcome, GlimPlayingScene2::MoveOutcome::Playing);
    EXPECT_TRUE(game->boardTakesTouches());
    EXPECT_EQ(board->step, 5);
}

TEST_F(BoardMoves, IceShowsTwoCracksThenBreaksWithItsSounds) {
    open(R"(moves 20
target ice 1
target red 10
stars 1000 2000 3000
spawn green 50 yellow 50
grid
  Y P Y P
  O O P Y
  Y Y O P
  G~ G P Y
end
)");
    ASSERT_EQ(board->iceGrids.size(), 1u);
    // The extra reference keeps the ice alive after the board drops it, so its parent can still be
    // checked at the end.
    gx::RefPtr<IceGridSprite> ice = board->iceGrids[0];
    std::string error;
    const char* cracks[] = {"Images/grid/crack1.png", "Images/grid/crack2.png"};
    // The same two cells can be linked three times because the columns above hold pairs: G G goes
    // first, then Y Y falls into row 0, then O O. No random refill is involved. Each crack
    // replaces the one before, so there is one child each time.
    for (const char* crack : cracks) {
        ASSERT_TRUE(game->link({{0, 0}, {0, 1}}, error)) << error;
        ASSERT_EQ(ice->getChildrenCount(), 1u);
        EXPECT_EQ(ice->getChildren()[0]->getName(), crack);
    }
    EXPECT_TRUE(played("music/22-icecrack.mp3"));
    EXPECT_FALSE(played("music/23-icedisappear.mp3"));
    ASSERT_TRUE(game->link({{0, 0}, {0, 1}}, error)) << error;
    EXPECT_EQ(ice->getParent(), nullptr);
    EXPECT_TRUE(board->iceGrids.empty());
    EXPECT_TRUE(played("music/23-icedisappear.mp3"));
}

TEST_F(BoardMoves, ReshuffleMovesOnlyPlainPieces) {
    open(R"(moves 20
target red 10
stars 1000 2000 3000
spawn green 50 yellow 50
grid
  G Y G Y
  Y X @ G
  G H Y! #
  Y G \ Y
end
)");
    // No two neighbours on this grid share a colour, so the board has to reshuffle as it opens.
    EXPECT_GE(board->reshuffles, 1);
    // Packs kind and colour into one number: 117 is kind 1 with colour 17, and 300 is kind 3 with
    // colour 0.
    auto type = [&](int r, int c) { return board->dotAt(r, c)->kind * 100 + board->dotAt(r, c)->colorId; };
    EXPECT_EQ(type(2, 1), 117);
    EXPECT_EQ(type(2, 2), 119);
    EXPECT_EQ(type(1, 1), 300);
    EXPECT_EQ(type(1, 2), 103);
    EXPECT_EQ(type(1, 3), 0);
    EXPECT_EQ(type(0, 2), 700);
    // A shuffle must keep three things in step: a piece's index in dots, its own row and column,
    // and its place on screen.
    for (int i = 0; i < board->columns * board->rows; ++i) {
        EXPECT_EQ(board->dots[i]->row * board->columns + board->dots[i]->col, i) << "cells and places agree";
        EXPECT_TRUE(board->dots[i]->getPosition().equals(
            board->cellPosition(board->dots[i]->row, board->dots[i]->col)));
    }
}

TEST_F(BoardMoves, HalosRipplesAndIcePicturesFollowThePieces) {
    open(R"(moves 20
target ice 3
stars 1000 2000 3000
spawn green 50 yellow 50
grid
  G Y G
  A Y~ Y
  G G Y
end
)");
    board->runSelectedAllAction();
    int halos = 0;
    for (auto& dot : board->dots) halos += dot->getChildByTag(200) ? 1 : 0;
    EXPECT_EQ(halos, 9) << "every kind 1 piece, the anchor too";
    board->runSelectedAllAction();  // stops at the first piece that has one
    EXPECT_EQ(board->dotAt(0, 0)->getChildrenCount(), 1u);
    board->runRemoveSelectedChild();
    for (auto& dot : board->dots) EXPECT_EQ(dot->getChildByTag(200), nullptr);
    board->levelPassed = true;
    board->runSelectedAllAction();
    for (auto& dot : board->dots) EXPECT_EQ(dot->getChildByTag(200), nullptr);
    board->levelPassed = false;

    GlimSprite* piece = board->dotAt(0, 0);
    board->runSelectedAction(piece);
    ASSERT_EQ(piece->getChildrenCount(), 1u);
    EXPECT_EQ(piece->getChildren()[0]->getOpacity(), 180);
    // Slightly longer than the ripple's 0.5 s, so it is gone by the time of the check.
    game->wait(0.6);
    EXPECT_EQ(piece->getChildrenCount(), 0u) << "the ripple removes itself after 0.5 s";

    // The ice of (1,1) takes the picture of whatever piece stands on it after a refill.
    std::string error;
    ASSERT_TRUE(game->link({{1, 1}, {1, 2}}, error)) << error;
    const IceGridSprite* ice = board->iceGrids[0];
    EXPECT_EQ(ice->getPicture(), pieceart::icePicture(board->dotAt(1, 1)->colorId));
}

TEST_F(BoardMoves, BombBlastVariantsTreatPoisonAndHiddenPiecesDifferently) {
    // The same blast is run in play and at the end of a level. In play, a hit poison piece leaves
    // its source, which then may not spread, and hidden pieces are hit too. At the end of a level
    // the poison is still hit but its source is left alone, and hidden pieces are passed over.
    struct Case {
        bool endOfLevel;
        bool poisonTakenOut;
        bool hiddenHit;
    } cases[] = {{false, true, true}, {true, false, false}};
    for (const Case& c : cases) {
        open(R"(moves 20
target red 10
stars 1000 2000 3000
spawn green 50 yellow 50
grid
  G Y G
  X G Y
  G Y G
end
)");
        ASSERT_EQ(board->poisonSources.size(), 1u);
        // The middle of a 3 x 3 board has all eight other cells around it, so a full blast selects
        // 9 pieces with the bomb itself, or 8 when the hidden one is skipped.
        GlimSprite* bomb = board->dotAt(1, 1);
        GlimSprite* hidden = board->dotAt(2, 1);
        hidden->setVisible(false);
        bomb->isBomb = true;
        board->blastBomb(bomb, c.endOfLevel);
        EXPECT_TRUE(bomb->selected);
        EXPECT_TRUE(board->dotAt(1, 0)->selected) << "the poison neighbour is hit";
        EXPECT_EQ(board->poisonSources[0]->getPoisonVec().empty(), c.poisonTakenOut) << c.endOfLevel;
        EXPECT_EQ(board->poisonSources[0]->getCanSpread(), !c.poisonTakenOut) << c.endOfLevel;
        EXPECT_EQ(hidden->selected, c.hiddenHit) << c.endOfLevel;
        int hit = 0;
        for (auto& dot : board->dots) hit += dot->selected ? 1 : 0;
        EXPECT_EQ(hit, c.hiddenHit ? 9 : 8);
        EXPECT_TRUE(played("music/17-bomb.mp3"));
    }
}
