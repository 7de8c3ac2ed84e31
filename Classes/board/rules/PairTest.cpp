// The pair test of the post-move check on plain piece records.
// Anchors, poison pieces and balloons never make a pair.
#include "board/rules/PairTest.h"

#include "board/rules/Pieces.h"

namespace rules {

namespace {
bool pairs(const PairPiece& a, const PairPiece& b) {
    if (!pieces::canLink(a.kind) || !pieces::canLink(b.kind)) return false;
    if (a.colorId != b.colorId || a.selected || b.selected) return false;
    return !pieces::isUnlinkableColour(a.colorId);
}
}  // namespace

int findPair(const std::vector<PairPiece>& cells, int cols, int rows) {
    if (cols <= 0 || rows <= 0 || static_cast<int>(cells.size()) < cols * rows) return -1;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            const PairPiece& p = cells[r * cols + c];
            if (c + 1 < cols && pairs(p, cells[r * cols + c + 1])) return r * cols + c;
            if (r + 1 < rows && pairs(p, cells[(r + 1) * cols + c])) return r * cols + c;
        }
    }
    return -1;
}

}  // namespace rules
