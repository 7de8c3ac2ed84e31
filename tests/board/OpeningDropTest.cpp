// The opening drop: the first tap starts it once, pieces fall 400 units into their cells in
// 400 / H seconds, ice appears, and board input is held for the 0.4 s before the first check.
#include "BoardFixture.h"
#include "engine/event/EventDispatcher.h"

namespace {

TEST_F(BoardTest, FirstTapStartsTheOpeningDropOnce) {
    GlimPlayingScene2* board = build(level(2, 2, {201, 101, 101, 101}));
    EXPECT_TRUE(board->startOpeningDropIfPending());
    EXPECT_FALSE(board->startOpeningDropIfPending());
    EXPECT_TRUE(board->openingDropDone);
}

TEST_F(BoardTest, TapOnTheBoardStartsTheDropThroughTheTouchListener) {
    GlimPlayingScene2* board = build(level(2, 2, {101, 101, 101, 101}));
    advance(1.0f / 60);
    auto* dispatcher = gx::Director::getInstance().getEventDispatcher();
    dispatcher->dispatchTouch(gx::TouchPhase::Began, {300, 500});
    dispatcher->dispatchTouch(gx::TouchPhase::Ended, {300, 500});
    EXPECT_TRUE(board->openingDropDone);
}

TEST_F(BoardTest, PiecesFallIntoTheirCellsAndIceAppears) {
    GlimPlayingScene2* board = build(level(2, 2, {201, 101, 101, 101}));
    board->initDrop();
    for (IceGridSprite* ice : board->iceGrids) EXPECT_TRUE(ice->isVisible());
    // 400 units take 400 / H seconds; a little before, the top-left piece is still above its cell.
    const float fall = 400 / kHeight;
    advance(fall * 0.5f);
    GlimSprite* piece = board->dotAt(1, 0);
    EXPECT_GT(piece->getPositionY(), board->cellPosition(1, 0).y + 1);
    advance(fall * 0.5f + 0.05f);
    for (GlimSprite* p : board->dots)
        EXPECT_TRUE(p->getPosition().equals(board->cellPosition(p->row, p->col), 1e-3f))
            << p->row << "," << p->col;
}

TEST_F(BoardTest, BoardInputIsHeldUntilTheFirstCheck) {
    GlimPlayingScene2* board = build(level(2, 2, {101, 101, 101, 101}));
    advance(1.0f / 60);
    board->initDrop();
    ASSERT_NE(board->touchListener, nullptr);
    EXPECT_TRUE(board->touchListener->isPaused());
    advance(0.3f);
    EXPECT_TRUE(board->touchListener->isPaused());
    advance(0.15f);
    EXPECT_FALSE(board->touchListener->isPaused());
}

}  // namespace
