// The column scan of a gravity pass on plain cell records: which piece falls or slides where,
// which gaps are left open at the top of each column, and which cells the refill must fill.
#pragma once

#include <vector>

namespace rules {

// The widest board the scan handles; wider ones scan their first kMaxColumns columns.
constexpr int kMaxColumns = 8;

struct GravityCell {
    int kind = 0;
    bool selected = false;  // a gap
    bool balloon = false;   // colour id 19
    bool dropped = false;   // moved earlier in this pass
    int id = 0;             // the caller's handle of the piece object
};

// What the board shows for one step of the scan, in scan order.
struct GravityMove {
    enum Type { Place, Fall, Slide };
    Type type;
    int id;
    int fromRow, fromCol;
    int viaRow, viaCol;  // Slide only: the cell beside the slope
    int toRow, toCol;
};

struct GravityResult {
    int gapsAtTop[kMaxColumns] = {};
    int penetrableCount[kMaxColumns] = {};
    std::vector<GravityMove> moves;
    // Board indices of the gaps the refill fills, column by column, bottom up.
    std::vector<int> refillCells;
};

// Runs the scan over `cells` (index row x cols + col, row 0 at the bottom), exchanging cells in
// place and setting `dropped` on pieces that fell. Meant for at most kMaxColumns columns: a wider
// board is logged (and asserted in debug builds) and only its first kMaxColumns columns move.
GravityResult gravityScan(std::vector<GravityCell>& cells, int cols, int rows);

}  // namespace rules
