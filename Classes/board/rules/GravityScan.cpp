// The gravity scan: falls down each column through penetrable cells, slides past slopes, and the
// rescan from column 0 after a slide to the left. Animation is left to the board.
#include "board/rules/GravityScan.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "board/rules/Pieces.h"
#include "board/rules/Slopes.h"
#include "engine/base/Log.h"

namespace rules {

namespace {

using pieces::isBlockingKind;
using pieces::isPenetrableKind;

bool canMove(const GravityCell& c) { return rules::canMove(c.kind, c.selected, c.balloon); }

struct Scan {
    std::vector<GravityCell>& cells;
    int stride;  // the board's columns: the step between rows of `cells`
    int cols;    // the columns scanned, at most kMaxColumns
    int rows;
    GravityResult result;

    GravityCell& at(int r, int c) { return cells[r * stride + c]; }

    // Lowest gap of column c above `floorRow` and at most `top`; the fall search of the pass
    // starts at `start` but never reaches below the floor (a blocking cell or a resting balloon).
    int lowestGap(int c, int start, int floorRow, int top) {
        int t = std::max(start, floorRow + 1);
        while (t < top && (isPenetrableKind(at(t, c).kind) || !at(t, c).selected)) ++t;
        return t;
    }

    void slide(int sr, int sc, int c, int r, int u) {
        GravityCell& g = at(u, c);
        GravityCell& s = at(sr, sc);
        result.moves.push_back({GravityMove::Place, g.id, u, c, u, c, sr, sc});
        result.moves.push_back({GravityMove::Slide, s.id, sr, sc, r, c, u, c});
        std::swap(g, s);
    }

    // Returns true when a slide to the left happened (the caller rescans from column 0).
    bool slopeChecks(int r, int c, int& open, int floorRow) {
        bool restart = false;
        if (r + 1 >= rows) return false;
        if (open > 0 && c > 0 && feedsGapOnItsRight(at(r, c - 1).kind)) {
            GravityCell& s = at(r + 1, c - 1);
            if (canMove(s) && !s.dropped) {
                int u = lowestGap(c, r - open - result.penetrableCount[c], floorRow, r);
                if (at(u, c).selected && !isPenetrableKind(at(u, c).kind)) {
                    slide(r + 1, c - 1, c, r, u);
                    --open;
                    restart = true;
                }
            }
        }
        if (open > 0 && c < cols - 1 && feedsGapOnItsLeft(at(r, c + 1).kind)) {
            GravityCell& s = at(r + 1, c + 1);
            if (canMove(s)) {
                int u = lowestGap(c, r - open - result.penetrableCount[c], floorRow, r);
                if (at(u, c).selected && !isPenetrableKind(at(u, c).kind)) {
                    slide(r + 1, c + 1, c, r, u);
                    --open;
                }
            }
        }
        return restart;
    }

    // Scans one column; true when it must be followed by a rescan from column 0.
    bool column(int c) {
        int open = 0;
        int floorRow = -1;
        bool restart = false;
        for (int r = 0; r < rows; ++r) {
            GravityCell& p = at(r, c);
            if (isBlockingKind(p.kind)) {
                result.penetrableCount[c] = 0;
                open = 0;
                floorRow = r;
            } else if (isPenetrableKind(p.kind)) {
                result.penetrableCount[c] += 1;
            } else if (p.balloon && !p.selected) {
                open = 0;
                floorRow = r;
            } else if (p.selected) {
                open += 1;
                if (slopeChecks(r, c, open, floorRow)) restart = true;
            } else if (open > 0) {
                int t = lowestGap(c, r - open - result.penetrableCount[c], floorRow, r);
                if (t >= r) {
                    gx::log("gravity: no gap below (%d, %d) for %d open gaps", r, c, open);
                    continue;
                }
                GravityCell& g = at(t, c);
                result.moves.push_back({GravityMove::Place, g.id, t, c, t, c, r, c});
                p.dropped = true;
                result.moves.push_back({GravityMove::Fall, p.id, r, c, r, c, t, c});
                std::swap(g, p);
                if (slopeChecks(r, c, open, floorRow)) restart = true;
            }
        }
        result.gapsAtTop[c] = open;
        return restart;
    }
};

}  // namespace

GravityResult gravityScan(std::vector<GravityCell>& cells, int cols, int rows) {
    Scan scan{cells, cols, std::min(cols, kMaxColumns), rows, {}};
    if (cols <= 0 || rows <= 0 || static_cast<int>(cells.size()) < cols * rows) return scan.result;
    if (cols > kMaxColumns) {
        // Boards never get this wide; the counts per column have room for kMaxColumns only.
        gx::log("gravity: a board of %d columns; only the first %d fall and refill", cols, kMaxColumns);
        assert(cols <= kMaxColumns && "gravity scan on a board wider than it supports");
    }
    // Every rescan follows a piece moving down, so it ends; the cap guards against a bad board.
    int rescans = 0;
    for (int c = 0; c < scan.cols; ++c) {
        if (scan.column(c) && rescans++ < 10000) {
            std::fill(std::begin(scan.result.gapsAtTop), std::end(scan.result.gapsAtTop), 0);
            std::fill(std::begin(scan.result.penetrableCount), std::end(scan.result.penetrableCount), 0);
            c = -1;
        }
    }
    for (int c = 0; c < scan.cols; ++c) {
        int gaps = scan.result.gapsAtTop[c];
        if (gaps <= 0) continue;
        for (int r = std::max(0, rows - gaps - scan.result.penetrableCount[c]); r < rows; ++r) {
            const GravityCell& g = scan.at(r, c);
            if (!isPenetrableKind(g.kind) && g.selected)
                scan.result.refillCells.push_back(r * scan.stride + c);
        }
    }
    return scan.result;
}

}  // namespace rules
