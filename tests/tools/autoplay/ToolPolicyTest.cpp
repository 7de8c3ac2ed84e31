// The bot's tool use: the best use by what it clears for the open targets, only of the tools it
// may use, and whole plays that spend the stock they were given (and none without it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Autoplay.h"
#include "BotPolicy.h"
#include "ToolPolicy.h"
#include "board/rules/Pieces.h"
#include "engine/base/Log.h"
#include "hosts/headless/HeadlessGame.h"
#include "progress/GameDataSaver.h"

using autoplay::BotBoard;
using autoplay::ToolUse;

namespace {

// Rows top first: a digit is a piece of that colour, 'A' an anchor, '@' a balloon, '.' no piece.
BotBoard board(std::vector<std::string> rowsTopFirst, std::vector<autoplay::BotTarget> targets) {
    BotBoard b;
    b.rows = static_cast<int>(rowsTopFirst.size());
    b.cols = static_cast<int>(rowsTopFirst[0].size());
    b.cells.resize(b.rows * b.cols);
    for (int i = 0; i < b.rows; ++i)
        for (int c = 0; c < b.cols; ++c) {
            const char ch = rowsTopFirst[i][c];
            auto& cell = b.cells[(b.rows - 1 - i) * b.cols + c];
            cell.kind = ch == '.' ? 0 : pieces::kPiece;
            cell.colorId = ch == 'A'   ? pieces::kAnchor
                           : ch == '@' ? pieces::kBalloon
                           : ch == '.' ? 0
                                       : ch - '0';
            cell.linkable = pieces::isLinkablePiece(cell.kind, cell.colorId);
            cell.tint = pieces::isTinted(cell.colorId) ? static_cast<uint32_t>(cell.colorId * 1000) : 0;
        }
    b.targets = std::move(targets);
    return b;
}

constexpr std::array<bool, 4> kAll = {true, true, true, true};

TEST(ToolPolicy, TheUseThatClearsMostForTheTargetsWins) {
    // Six reds spread out: the wand takes them all; a row holds two, a bomb's square five.
    BotBoard b = board({"6262", "2626", "6262"}, {{1, 6, 10}});
    ToolUse use = autoplay::chooseToolUse(b, kAll);
    EXPECT_EQ(use.tool, 2);
    EXPECT_EQ(use.gain, 6);
    EXPECT_EQ(b.at(use.row, use.col).colorId, 6);

    // Without the wand: the bomb in the middle of the reds (itself and its neighbours).
    use = autoplay::chooseToolUse(b, {true, true, false, true});
    EXPECT_EQ(use.tool, 3);
    EXPECT_EQ(use.gain, 5);

    // The scissors skip anchors and gain nothing from a balloon; the row with two reds wins.
    BotBoard rows = board({"2A@2", "6A@6", "2222"}, {{1, 6, 10}});
    use = autoplay::chooseToolUse(rows, {false, true, false, false});
    EXPECT_EQ(use.tool, 1);
    EXPECT_EQ(use.row, 1);
    EXPECT_EQ(use.gain, 2);
    // The hammer alone: one red; on a tie the lower tool (the hammer) is kept.
    use = autoplay::chooseToolUse(rows, {true, false, false, false});
    EXPECT_EQ(use.tool, 0);
    EXPECT_EQ(use.gain, 1);
}

TEST(ToolPolicy, NoToolWhenNoneMayBeUsedOrNoneHelps) {
    BotBoard b = board({"6226", "2626"}, {{1, 6, 10}});
    EXPECT_EQ(autoplay::chooseToolUse(b, {false, false, false, false}).tool, -1);
    BotBoard done = board({"6226", "2626"}, {{1, 6, 0}});  // the target is complete
    EXPECT_EQ(autoplay::chooseToolUse(done, kAll).tool, -1);
    // A loop's gain is its whole colour, which is what a tool must beat.
    BotBoard square = board({"6622", "6622", "2222"}, {{1, 6, 10}});
    EXPECT_EQ(autoplay::linkGain(square, {{2, 0}, {2, 1}, {1, 1}, {1, 0}, {2, 0}}), 4);
    EXPECT_EQ(autoplay::linkGain(square, {{2, 0}, {2, 1}}), 2);
}

TEST(ToolPolicy, APlayWithAStockSpendsItAndOneWithoutLeavesTheCountsAlone) {
    gx::setLogEnabled(false);
    scenario::HeadlessGame game(0.05f);
    const autoplay::PlayResult plain = autoplay::playOnce(game, 905, autoplay::Policy::Greedy, 1);
    EXPECT_EQ(plain.toolsUsed, 0);
    EXPECT_EQ(GameDataSaver::getInstance()->getCurHammer(), 3);
    const autoplay::PlayResult withTools = autoplay::playOnce(game, 905, autoplay::Policy::Greedy, 1, 2);
    EXPECT_FALSE(withTools.stuck);
    EXPECT_GT(withTools.toolsUsed, 0);
    const GameDataSaver* saver = GameDataSaver::getInstance();
    EXPECT_EQ(
        saver->getCurHammer() + saver->getCurBigMouth() + saver->getCurMagicStick() + saver->getCurBomb(),
        8 - withTools.toolsUsed);
    gx::setLogEnabled(true);
}

}  // namespace
