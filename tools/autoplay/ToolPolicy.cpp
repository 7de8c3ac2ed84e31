// What each tool would clear on the bot's board, by the board's own tool rules.
#include "ToolPolicy.h"

#include "board/rules/Pieces.h"
#include "board/rules/ToolRules.h"

namespace autoplay {

namespace {

bool target(const BotBoard& b, rules::Tool tool, int r, int c) {
    const BotCell& cell = b.at(r, c);
    return rules::isToolTarget(tool, cell.kind, cell.selected, cell.colorId);
}

// A cleared balloon gives nothing, whoever clears it.
int gainAt(const BotBoard& b, int r, int c) {
    return pieces::isBalloon(b.at(r, c).colorId) ? 0 : targetGain(b, r, c);
}

// Expects a cell that target() has accepted for this tool, which chooseToolUse checks first; the
// cases themselves do not test the chosen cell again.
int useGain(const BotBoard& b, rules::Tool tool, int r, int c) {
    int gain = 0;
    switch (tool) {
        case rules::Tool::Hammer:
            return gainAt(b, r, c);
        case rules::Tool::Scissors:
            // The whole row goes, so the column only decides whether the use is allowed: every
            // accepted column of a row scores the same.
            for (int cc = 0; cc < b.cols; ++cc) {
                const BotCell& cell = b.at(r, cc);
                if (rules::scissorsTakes(cell.kind, cell.colorId, !cell.selected)) gain += gainAt(b, r, cc);
            }
            return gain;
        case rules::Tool::Wand: {
            // The chosen cell sets the tint, and the sweep covers the full board, so that cell is
            // counted in the loop too when it is linkable.
            const uint32_t tint = b.at(r, c).tint;
            for (int rr = 0; rr < b.rows; ++rr)
                for (int cc = 0; cc < b.cols; ++cc)
                    if (b.at(rr, cc).linkable && b.at(rr, cc).tint == tint) gain += targetGain(b, rr, cc);
            return gain;
        }
        case rules::Tool::Bomb:
            gain = targetGain(b, r, c);  // the bomb itself is counted as it blasts
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int nr = r + dr, nc = c + dc;
                    // The centre was added above and would count twice here. Cells past the edge
                    // are dropped, so a bomb at 0,0 looks at three neighbours: 0,1, 1,0 and 1,1.
                    if ((dr == 0 && dc == 0) || nr < 0 || nc < 0 || nr >= b.rows || nc >= b.cols) continue;
                    const BotCell& n = b.at(nr, nc);
                    if (n.kind == pieces::kPiece && !n.selected) gain += targetGain(b, nr, nc);
                }
            return gain;
    }
    return 0;
}

}  // namespace

ToolUse chooseToolUse(const BotBoard& board, const std::array<bool, 4>& available) {
    ToolUse best;
    // An empty board, or one with fewer cells than rows times columns, has no use to offer; the
    // check keeps the loops below from reading past the cells.
    if (board.rows <= 0 || board.cols <= 0 || board.cells.size() < size_t(board.rows * board.cols))
        return best;
    for (int t = 0; t < rules::kToolCount; ++t) {
        if (!available[static_cast<size_t>(t)]) continue;
        const rules::Tool tool = static_cast<rules::Tool>(t);
        for (int r = 0; r < board.rows; ++r)
            for (int c = 0; c < board.cols; ++c) {
                if (!target(board, tool, r, c)) continue;
                const int gain = useGain(board, tool, r, c);
                // The strict comparison starts from gain 0, so a use that gains nothing is never
                // chosen. On equal gains within one tool the first cell in row order stays: with 3
                // at 2,4 and 3 at 5,0 the answer is 2,4.
                if (gain > best.gain) best = {t, r, c, gain};
            }
    }
    return best;
}

}  // namespace autoplay
