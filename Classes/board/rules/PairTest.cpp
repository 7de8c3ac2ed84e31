// The pair test of the post-move check on plain piece records.
// Anchors (16), poison (17) and balloons (19) never make a pair.
#include "board/rules/PairTest.h"

namespace rules {

namespace {
bool pairs(const PairPiece& a, const PairPiece& b) {
    if (a.kind != 1 || b.kind != 1) return false;
    if (a.colorId != b.colorId || a.selected || b.selected) return false;
    return a.colorId != 16 && a.colorId != 17 && a.colorId != 19;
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
