// Frames of framed holes: the picture each hole takes from its neighbours and the inner corners,
// on single holes, a 3 x 3 block, a plus shape, the board's edge and beside a hidden hole.
#include <algorithm>
#include <map>

#include "BoardFixture.h"
#include "board/WallFrames.h"

namespace {

constexpr int H = 300;  // framed hole
constexpr int h = 400;  // hidden hole
constexpr int o = 101;  // a piece

std::vector<float> cornerRotations(const GlimSprite* piece) {
    std::vector<float> rotations;
    for (gx::Node* child : piece->getChildren())
        if (child->getName() == walls::kInnerCornerPicture) rotations.push_back(child->getRotation());
    std::sort(rotations.begin(), rotations.end());
    return rotations;
}

std::string frameNumber(const GlimSprite* piece) {
    const std::string& path = piece->getPicture();
    const size_t start = path.find("border_") + 7;
    return path.substr(start, path.find('.', start) - start);
}

TEST_F(BoardTest, SingleHoleShowsTheClosedFrameAndNoCorners) {
    GlimPlayingScene2* board = build(level(3, 3, {o, o, o, o, H, o, o, o, o}));
    GlimSprite* hole = board->dotAt(1, 1);
    EXPECT_EQ(hole->getPicture(), "Images/grid/border_1.png");
    EXPECT_TRUE(cornerRotations(hole).empty());
}

TEST_F(BoardTest, ThreeByThreeHoleGetsItsEightEdgesAndAFullCentre) {
    GlimPlayingScene2* board =
        build(level(5, 5, {o, o, o, o, o, o, H, H, H, o, o, H, H, H, o, o, H, H, H, o, o, o, o, o, o}));
    // (row, col) from the bottom-left corner of the hole.
    const std::map<std::pair<int, int>, std::string> expected = {
        {{1, 1}, "9"},  {{2, 1}, "11"}, {{3, 1}, "6"},  {{3, 2}, "12"}, {{3, 3}, "7"},
        {{2, 3}, "13"}, {{1, 3}, "8"},  {{1, 2}, "10"}, {{2, 2}, "14"},
    };
    for (const auto& [cell, number] : expected) {
        GlimSprite* hole = board->dotAt(cell.first, cell.second);
        EXPECT_EQ(frameNumber(hole), number) << cell.first << "," << cell.second;
        EXPECT_TRUE(cornerRotations(hole).empty()) << cell.first << "," << cell.second;
    }
}

TEST_F(BoardTest, PlusShapedHoleKeepsTheFullCentreWithFourInnerCorners) {
    GlimPlayingScene2* board = build(level(3, 3, {o, H, o, H, H, H, o, H, o}));
    GlimSprite* centre = board->dotAt(1, 1);
    EXPECT_EQ(frameNumber(centre), "14");
    EXPECT_EQ(cornerRotations(centre), (std::vector<float>{-90, 0, 90, 180}));
    // Each arm is open only toward the centre.
    EXPECT_EQ(frameNumber(board->dotAt(1, 0)), "4");  // left arm opens right
    EXPECT_EQ(frameNumber(board->dotAt(1, 2)), "2");  // right arm opens left
    EXPECT_EQ(frameNumber(board->dotAt(2, 1)), "5");  // top arm opens down
    EXPECT_EQ(frameNumber(board->dotAt(0, 1)), "3");  // bottom arm opens up
}

TEST_F(BoardTest, InnerCornerNeedsBothSidesOpenAndTheDiagonalClosed) {
    // An L: the corner cell opens up and right; its up-right diagonal is a piece.
    GlimPlayingScene2* board = build(level(2, 2, {H, o, H, H}));
    GlimSprite* corner = board->dotAt(0, 0);
    EXPECT_EQ(frameNumber(corner), "9");
    EXPECT_EQ(cornerRotations(corner), std::vector<float>{90});
    // The same L with its diagonal filled in by a hole has no inner corner anywhere.
    gx::Director::getInstance().reset();
    board = build(level(2, 2, {H, H, H, H}));
    for (GlimSprite* hole : board->dots) EXPECT_TRUE(cornerRotations(hole).empty());
}

TEST_F(BoardTest, HiddenHoleCountsAsClosedForTheFrame) {
    GlimPlayingScene2* board = build(level(2, 1, {H, h}));
    EXPECT_EQ(board->dotAt(0, 0)->getPicture(), "Images/grid/border_1.png");
    EXPECT_EQ(board->dotAt(0, 1)->kind, 4);
    EXPECT_TRUE(board->dotAt(0, 1)->getChildren().empty());
}

TEST_F(BoardTest, HolesOnTheEdgeTreatTheOutsideAsClosed) {
    // A full-width row of holes at the bottom edge: ends open one way, the middle both ways.
    GlimPlayingScene2* board = build(level(3, 1, {H, H, H}));
    EXPECT_EQ(frameNumber(board->dotAt(0, 0)), "4");
    EXPECT_EQ(frameNumber(board->dotAt(0, 1)), "15");
    EXPECT_EQ(frameNumber(board->dotAt(0, 2)), "2");
}

}  // namespace
