// Building a board from its stage file: cell codes through getFinalType, coordinates, ice cells,
// fixed cells, presentation of every kind, drawing order, poison groups and refused boards.
#include <algorithm>

#include "BoardFixture.h"
#include "board/GlimTopLayer.h"
#include "engine/scene/Layer.h"
#include "progress/MapControl.h"

namespace {

// Turns small hand-written grids into boards and inspects the pieces, ice and poison groups that
// result. The fixture's level() describes the grid, build() has StageWriter turn it into stage
// bytes, and GlimPlayingScene2 reads those back, so the writer and the reader are exercised
// together. Grids are written top row first while dots starts at the bottom row, so indices flip
// in levels of several rows. A single colour with weight 100 makes random cells predictable. No
// test here advances a frame, so the boards are seen as they stand before the opening drop.
TEST_F(BoardTest, OneGreenCellRestsAtTheCentreColumnAtHeightFiveHundred) {
    GlimPlayingScene2* board = build(level(1, 1, {101}, {{2, 100}}));
    ASSERT_EQ(board->dots.size(), 1u);
    GlimSprite* piece = board->dots[0];
    // Code 101 is a random cell whose own colour is 1. The only weight is for colour 2, so the
    // draw gives type 102: kind 1 from the hundreds, colour 2 from the rest.
    EXPECT_EQ(piece->type, 102);
    EXPECT_EQ(piece->kind, 1);
    EXPECT_EQ(piece->colorId, 2);
    EXPECT_EQ(piece->getColor(), gx::Color3B(151, 245, 109));
    EXPECT_EQ(piece->getPicture(), "Images/gameball/green.png");
    EXPECT_TRUE(board->origin.equals({kWidth / 2, 500}));
    // Built one window height above its cell, waiting for the opening drop.
    EXPECT_TRUE(piece->getPosition().equals({kWidth / 2, 500 + kHeight}, 1e-3f));
}

TEST_F(BoardTest, OriginTruncatesHalfOfTheGridSpan) {
    GlimPlayingScene2* board = build(level(2, 3, {101, 101, 101, 101, 101, 101}));
    // Cells lie 75 apart. Two columns span 75, and half of that, 37.5, is cut to 37; three rows
    // span 150, so the origin is 75 below 500, at 425.
    EXPECT_TRUE(board->origin.equals({kWidth / 2 - 37, 425}));
    // Row 0 is the bottom row and dots run row by row.
    for (GlimSprite* piece : board->dots) {
        // indexOf must agree with the order of dots, because a piece's row and column are used to
        // find it in the list.
        EXPECT_EQ(board->dots[static_cast<size_t>(board->indexOf(piece->row, piece->col))].get(), piece);
        EXPECT_TRUE(board->cellPosition(piece->row, piece->col)
                        .equals({kWidth / 2 - 37 + 75.0f * piece->col, 425 + 75.0f * piece->row}));
    }
}

TEST_F(BoardTest, CellCodesBecomePieceTypes) {
    struct Case {
        int code;
        int type, kind, colorId;
        bool ice, fixed, visible;
    };
    // Codes from the 200s, 500s, 600s and 900s end up as plain kind 1 pieces, and what the
    // hundreds said about ice or pinning moves to iceGrids and fixedCells. For example, 650
    // becomes type 150 with colour 50 and one ice cell. Holes, slopes and placeholders keep their
    // code, so 1234 splits into kind 12 and colour 34.
    const Case cases[] = {
        {50, 50, 0, 50, false, false, true},        // outside
        {107, 107, 1, 7, false, false, true},       // random colour: the only weight is blue
        {207, 107, 1, 7, true, false, true},        // random under ice
        {305, 305, 3, 5, false, false, true},       // framed hole keeps its code
        {410, 410, 4, 10, false, false, true},      // hidden hole
        {503, 103, 1, 3, false, false, true},       // fixed yellow
        {650, 150, 1, 50, true, false, true},       // fixed colour 50 under ice
        {700, 700, 7, 0, false, false, true},       // slope
        {800, 800, 8, 0, false, false, true},       // mirrored slope
        {905, 105, 1, 5, false, true, true},        // pinned pink
        {1234, 1234, 12, 34, false, false, false},  // placeholder
        {500, 100, 1, 0, false, false, false},      // an empty cell: hidden
    };
    for (const Case& c : cases) {
        GlimPlayingScene2* board = build(level(1, 1, {c.code}, {{7, 100}}));
        ASSERT_EQ(board->dots.size(), 1u) << c.code;
        GlimSprite* piece = board->dots[0];
        EXPECT_EQ(piece->type, c.type) << c.code;
        EXPECT_EQ(piece->kind, c.kind) << c.code;
        EXPECT_EQ(piece->colorId, c.colorId) << c.code;
        EXPECT_EQ(board->iceGrids.size(), c.ice ? 1u : 0u) << c.code;
        EXPECT_EQ(board->fixedCells[0], c.fixed) << c.code;
        EXPECT_EQ(piece->isVisible(), c.visible) << c.code;
        // Drops the running scene before the next case builds its own, so board and piece must not
        // be used after this line.
        gx::Director::getInstance().reset();
    }
}

// A hole keeps the last two digits of its code as a colour. Code that looks for matching pieces
// therefore has to test the kind as well as the colour.
TEST_F(BoardTest, FramedHoleWithAColourIsNeverLinkable) {
    GlimPlayingScene2* board = build(level(1, 1, {305}));
    EXPECT_EQ(board->dots[0]->colorId, 5);
    EXPECT_FALSE(board->dots[0]->isLinkableKind());
}

TEST_F(BoardTest, KindsGetTheirPresentation) {
    // With a single row, the index in dots equals the position in this list.
    GlimPlayingScene2* board = build(level(6, 1, {10, 301, 401, 700, 800, 517}));
    GlimSprite* outside = board->dots[0];
    EXPECT_EQ(outside->getPicture(), "Images/grid/outgrid.png");
    EXPECT_TRUE(outside->getAnchorPoint().equals({1, 1}));
    // A 50 point picture at 0.75 is 37.5 wide, half of the 75 cell pitch, and the anchor (1, 1)
    // puts its corner, not its middle, on the piece's position.
    EXPECT_FLOAT_EQ(outside->getScale(), 0.75f);
    EXPECT_EQ(outside->getContentSize(), gx::Size(50, 50));

    EXPECT_EQ(board->dots[1]->getPicture(), "Images/grid/border_1.png");  // framed alone
    EXPECT_FLOAT_EQ(board->dots[1]->getScale(), 1.875f);

    // A hidden hole is hidden by zero opacity alone; its visible flag stays true, as the 410 case
    // above shows.
    EXPECT_EQ(board->dots[2]->getOpacity(), 0);
    EXPECT_FLOAT_EQ(board->dots[2]->getScale(), 0.75f);

    EXPECT_EQ(board->dots[3]->getPicture(), "Images/gameball/sanjiao.png");
    EXPECT_FLOAT_EQ(board->dots[3]->getScale(), 1.8f);
    // Both slopes share one picture, and the horizontal flip is what tells 800 from 700.
    EXPECT_FALSE(board->dots[3]->isFlippedX());
    EXPECT_TRUE(board->dots[4]->isFlippedX());

    GlimSprite* poison = board->dots[5];
    EXPECT_TRUE(poison->isPoison);
    EXPECT_EQ(poison->getPicture(), "Images/gameball/duye.png");
    EXPECT_EQ(poison->getColor(), gx::Color3B(0, 0, 0));
}

TEST_F(BoardTest, RandomCellsNeverDrawAnchorsWhileBuilding) {
    // Anchors (colour 16) hold 60 of the 100 weight, so 64 cells would almost surely draw some if
    // they were allowed. The cells' own colour is 1, so getting 3 everywhere also shows that a
    // barred anchor does not fall back to the cell's own colour.
    GlimPlayingScene2* board = build(level(8, 8, std::vector<int>(64, 101), {{16, 60}, {3, 40}}));
    for (GlimSprite* piece : board->dots) EXPECT_EQ(piece->colorId, 3);
    EXPECT_FALSE(board->initialising);
}

TEST_F(BoardTest, UncoveredDrawsFallBackToTheCellsOwnColour) {
    // The weights cover only 30, and the rest of the range leaves a cell with the colour from its
    // code, 4. The checks ask for some of each colour and no third one, so they do not depend on
    // the exact split.
    GlimPlayingScene2* board = build(level(8, 8, std::vector<int>(64, 104), {{2, 30}}));
    int green = 0, orange = 0;
    for (GlimSprite* piece : board->dots) {
        if (piece->colorId == 2) ++green;
        if (piece->colorId == 4) ++orange;
    }
    EXPECT_EQ(green + orange, 64);
    EXPECT_GT(green, 0);
    EXPECT_GT(orange, 0);
}

TEST_F(BoardTest, IceCellsAreHiddenOverTheirCellInThePiecesColour) {
    // Code 200 carries colour 0, so red ice over it can only come from the drawn colour 6: the ice
    // picture follows the piece as built, not the code in the file.
    GlimPlayingScene2* board = build(level(2, 1, {206, 200}, {{6, 100}}));
    ASSERT_EQ(board->iceGrids.size(), 2u);
    for (IceGridSprite* ice : board->iceGrids) {
        EXPECT_FALSE(ice->isVisible());
        EXPECT_EQ(ice->getOpacity(), 150);
        EXPECT_EQ(ice->getDurability(), 3);
        EXPECT_EQ(ice->getLocalZOrder(), 2);
        EXPECT_EQ(ice->getPicture(), "Images/grid/red.png");
        EXPECT_TRUE(ice->getPosition().equals(board->cellPosition(ice->row, ice->col)));
    }
}

TEST_F(BoardTest, ZOrderOfBackgroundShadePiecesIceAndBars) {
    GlimPlayingScene2* board = build(level(1, 1, {201}));
    EXPECT_EQ(board->background->getLocalZOrder(), -1);
    // The shade sits between the background and the pieces, so when shown it covers the first and
    // leaves the second in front.
    EXPECT_EQ(board->shadeLayer->getLocalZOrder(), 0);
    EXPECT_FALSE(board->shadeLayer->isVisible());
    EXPECT_EQ(board->shadeLayer->getOpacity(), 100);
    EXPECT_EQ(board->dots[0]->getLocalZOrder(), 1);
    EXPECT_EQ(board->iceGrids[0]->getLocalZOrder(), 2);
    ASSERT_NE(board->topLayer, nullptr);
    EXPECT_EQ(board->topLayer->getLocalZOrder(), 3);
}

TEST_F(BoardTest, FieldsStartAsANewLevel) {
    GlimPlayingScene2* board = build(level(2, 2, {101, 101, 101, 101}));
    EXPECT_EQ(board->level, 1);
    // The 20 moves come from the fixture's level(), and the top bar must show the same number as
    // the board holds. Its one target gives a progress list with a single zero.
    EXPECT_EQ(board->step, 20);
    EXPECT_EQ(board->topLayer->getStepNum(), 20);
    EXPECT_EQ(board->targetProgress, std::vector<int>{0});
    EXPECT_TRUE(board->canDropAnchor);
    EXPECT_FALSE(board->levelPassed || board->anyToolArmed());
    EXPECT_EQ(board->resetCount, 0);
    EXPECT_EQ(board->tempCircles + board->tempBombs + board->tempIces + board->tempToolBomb, 0);
}

TEST_F(BoardTest, PoisonPiecesTouchingAlongASideFormOneGroup) {
    // Top row: poison, poison, plain; bottom row: plain, plain, poison (touching the middle one
    // only at a corner).
    GlimPlayingScene2* board = build(level(3, 2, {517, 517, 102, 102, 102, 517}));
    ASSERT_EQ(board->poisonSources.size(), 2u);
    // Groups are numbered by their first piece in dots order. The bottom-right piece is dot 2,
    // while the pair in the top row is dots 3 and 4.
    EXPECT_EQ(board->poisonSources[0]->getPoisonVec().size(), 1u);  // bottom-right, found first
    EXPECT_EQ(board->poisonSources[1]->getPoisonVec().size(), 2u);
    for (const auto& source : board->poisonSources) EXPECT_TRUE(source->getCanSpread());
}

TEST_F(BoardTest, PoisonGroupFollowsAWindingChain) {
    // An L of four poison pieces plus a separate one: groups in dots order, depth first.
    GlimPlayingScene2* board = build(level(3, 3, {517, 102, 517, 517, 102, 102, 517, 517, 102}));
    ASSERT_EQ(board->poisonSources.size(), 2u);
    const auto& first = board->poisonSources[0]->getPoisonVec();
    ASSERT_EQ(first.size(), 4u);
    // The search starts at the bottom-left piece and goes right to (0, 1), where it finds no
    // further poison. It then returns and climbs through (1, 0) to (2, 0). The piece at (2, 2) has
    // only plain neighbours and starts its own group.
    EXPECT_EQ(first[0], board->dotAt(0, 0));
    EXPECT_EQ(first[1], board->dotAt(0, 1));  // right before up
    EXPECT_EQ(first[2], board->dotAt(1, 0));
    EXPECT_EQ(first[3], board->dotAt(2, 0));
    EXPECT_EQ(board->poisonSources[1]->getPoisonVec()[0], board->dotAt(2, 2));
}

TEST_F(BoardTest, MissingStageFileGivesAnEmptyBoard) {
    GlimPlayingScene2* board = GlimPlayingScene2::create(99999);
    // A missing stage still yields a board object, so callers tell failure by its zero size and
    // not by a null pointer.
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->dots.empty());
    EXPECT_EQ(board->columns, 0);
    EXPECT_EQ(board->rows, 0);
}

TEST_F(BoardTest, BoardsLargerThanEightByEightAreRefused) {
    // One side over the limit is enough: 9 columns are refused although 2 rows would fit. The
    // board is then left at zero size, and dotAt answers null for a cell outside it.
    GlimPlayingScene2* board = build(level(9, 2, std::vector<int>(18, 101)));
    EXPECT_TRUE(board->dots.empty());
    EXPECT_EQ(board->columns, 0);
    EXPECT_EQ(board->dotAt(0, 0), nullptr);
}

TEST_F(BoardTest, TruncatedGridBuildsMissingCellsAsOutside) {
    levelc::LevelSource source = level(2, 2, {102, 102, 102, 102});
    std::vector<uint8_t> stage = levelc::StageWriter::write(source);
    // A code takes two bytes, so cutting four removes two cells. The header still says 2 by 2, and
    // the board keeps all four dots.
    stage.resize(stage.size() - 4);  // the last two codes are gone
    GlimPlayingScene2* board = GlimPlayingScene2::createWithStage(1, stage);
    ASSERT_EQ(board->dots.size(), 4u);
    // The file's bottom row is the board's row 0.
    EXPECT_EQ(board->dotAt(0, 0)->kind, 0);
    EXPECT_EQ(board->dotAt(1, 1)->kind, 1);
}

}  // namespace

namespace {

TEST_F(BoardTest, IceTakesThePictureOfThePieceUnderIt) {
    IceGridSprite* ice = IceGridSprite::createSprite(2, 3, 0);
    EXPECT_EQ(ice->getPicture(), "Images/gameball/ice.png");
    EXPECT_EQ(ice->getRow(), 2);
    EXPECT_EQ(ice->getCol(), 3);
    // The cases run in order on one sprite. Colour 0 must follow 7, because it leaves whatever
    // picture was set before, here the blue one.
    const std::pair<int, const char*> cases[] = {
        {7, "Images/grid/blue.png"},    {0, "Images/grid/blue.png"},  // colour 0 keeps the picture
        {16, "Images/grid/anchor.png"}, {17, "Images/grid/anchor.png"},     {19, "Images/grid/pink2.png"},
        {50, "Images/grid/pink2.png"},  {10, "Images/grid/bluepurple.png"},
    };
    for (auto [colour, picture] : cases) {
        ice->setIceType(colour);
        EXPECT_EQ(ice->getPicture(), picture) << colour;
    }
}

TEST_F(BoardTest, StoredTintsFollowTheColourTable) {
    GlimSprite* piece = GlimSprite::createSprite(0, 0, 101);
    const std::pair<int, gx::Color3B> cases[] = {
        {1, {252, 236, 233}}, {4, {253, 139, 33}}, {8, {133, 196, 216}}, {10, {173, 125, 250}},
        {16, {0, 0, 0}},      {19, {0, 0, 0}},     {0, {0, 0, 0}},       {11, {0, 0, 0}},
    };
    for (auto [colour, tint] : cases) {
        // The same piece takes each colour in turn, so the black expected for 16, 19, 0 and 11
        // shows that a colour without a tint resets the stored one instead of keeping the last.
        piece->setColor(colour);
        EXPECT_EQ(piece->getColor(), tint) << colour;
    }
    // The stored tint leaves the picture's own colours alone.
    EXPECT_EQ(static_cast<const gx::Node*>(piece)->getColor(), gx::Color3B::white());
}

}  // namespace

namespace {

// A new board starts with an empty list: the dialogs of the screen it replaces go with that screen,
// and the Back key on the new board must not reach them.
TEST_F(BoardTest, BuildingABoardEmptiesTheOpenDialogList) {
    gx::Layer* dialog = gx::Layer::create();
    // MapControl is a singleton that outlives a board, so its list would otherwise carry this
    // entry over to the next one.
    MapControl::getInstance()->getDialogStack().push(dialog);
    build(level(1, 1, {101}));
    EXPECT_TRUE(MapControl::getInstance()->getDialogStack().empty());
}

}  // namespace
