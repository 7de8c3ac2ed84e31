// The enclosure test of a closed loop, on plain cells so that it needs no pieces.
// The board builds its PloygonEdge list from the same corner walk.
#include "board/rules/LoopEnclosure.h"

#include <algorithm>

namespace rules {

// Finds the cells a closed link surrounds. enclosedCells drives the rest: it cuts the chain down
// to its cycle, takes the corners, pairs neighbouring corners into vertical edges, and tests each
// board cell against those edges. loopCycle returns indices into the chain, but the later steps
// return positions in the copied cycle, so the two must not be mixed.
std::vector<int> loopCycle(const std::vector<Cell>& chain) {
    std::vector<int> cycle;
    if (chain.empty()) return cycle;
    int last = static_cast<int>(chain.size()) - 1;
    cycle.push_back(last);
    const Cell closing = chain[last];
    for (int i = last - 1; i >= 0; --i) {
        // Pieces linked before that occurrence are a tail and stay out: for A B C D E B the result
        // is 5, 4, 3, 2. Without an earlier occurrence the whole chain is taken.
        if (chain[i] == closing) break;  // the earlier occurrence: the loop is complete
        cycle.push_back(i);
    }
    return cycle;
}

namespace {
bool sameColumnOnly(const Cell& a, const Cell& b) { return a.col == b.col && a.row != b.row; }
bool sameRowOnly(const Cell& a, const Cell& b) { return a.row == b.row && a.col != b.col; }
}  // namespace

std::vector<int> loopCorners(const std::vector<Cell>& cycle) {
    std::vector<int> corners;
    int n = static_cast<int>(cycle.size());
    if (n < 3) return corners;
    for (int i = 0; i < n; ++i) {
        const Cell& u = cycle[i];
        // Adding n keeps the index from going negative at i = 0, where the previous cell is the
        // last one.
        const Cell& o = cycle[(i + n - 1) % n];
        const Cell& t = cycle[(i + 1) % n];
        if ((sameColumnOnly(u, o) && sameRowOnly(u, t)) || (sameColumnOnly(u, t) && sameRowOnly(u, o)))
            corners.push_back(i);
    }
    return corners;
}

std::vector<std::pair<int, int>> loopVerticalEdges(const std::vector<Cell>& cycle) {
    std::vector<std::pair<int, int>> edges;
    std::vector<int> corners = loopCorners(cycle);
    int m = static_cast<int>(corners.size());
    for (int i = 0; i < m && m > 1; ++i) {
        int a = corners[i], b = corners[(i + 1) % m];
        if (sameColumnOnly(cycle[a], cycle[b])) edges.emplace_back(a, b);
    }
    return edges;
}

bool insideLoop(const Cell& cell, const std::vector<EdgeSpan>& edges) {
    int crossings = 0;
    for (const EdgeSpan& e : edges) {
        if (e.col <= cell.col) continue;
        int lo = std::min(e.rowA, e.rowB), hi = std::max(e.rowA, e.rowB);
        // Leaving out the lower end counts a row shared by two stacked edges once: with spans 0 to
        // 1 and 1 to 2, row 1 belongs to the first only.
        if (lo < cell.row && cell.row <= hi) ++crossings;
    }
    return crossings % 2 == 1;
}

std::vector<Cell> enclosedCells(const std::vector<Cell>& chain, int rows, int cols) {
    std::vector<Cell> cycle;
    for (int i : loopCycle(chain)) cycle.push_back(chain[i]);
    std::vector<EdgeSpan> spans;
    for (auto [a, b] : loopVerticalEdges(cycle)) spans.push_back({cycle[a].col, cycle[a].row, cycle[b].row});
    std::vector<Cell> inside;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            Cell cell{r, c};
            // Loop cells must be skipped before the test, which can count them as inside: on a
            // ring over rows and columns 0 to 2, cell (1, 0) has one edge to its right, at column
            // 2.
            if (std::find(cycle.begin(), cycle.end(), cell) != cycle.end()) continue;
            if (insideLoop(cell, spans)) inside.push_back(cell);
        }
    }
    return inside;
}

}  // namespace rules
