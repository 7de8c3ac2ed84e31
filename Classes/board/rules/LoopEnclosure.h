// Which cells a closed link encloses: the cycle of the loop, its corners, its vertical edges and
// the even-odd test that counts those edges to the right of a cell.
#pragma once

#include <utility>
#include <vector>

namespace rules {

struct Cell {
    int row = 0;
    int col = 0;
    bool operator==(const Cell& o) const { return row == o.row && col == o.col; }
};

// One vertical edge: its column and the rows of its two ends.
struct EdgeSpan {
    int col;
    int rowA;
    int rowB;
};

// The loop of a chain whose last entry closes it: indices into `chain`, starting with the closing
// entry and walking the chain backwards until the closing cell's earlier occurrence.
std::vector<int> loopCycle(const std::vector<Cell>& chain);

// Positions (into `cycle`) of the cycle's corners, in cycle order.
std::vector<int> loopCorners(const std::vector<Cell>& cycle);

// Pairs of consecutive corners (cyclically, as positions into `cycle`) that share a column.
std::vector<std::pair<int, int>> loopVerticalEdges(const std::vector<Cell>& cycle);

// Odd number of edges right of the cell whose row range (lower end excluded) holds its row.
bool insideLoop(const Cell& cell, const std::vector<EdgeSpan>& edges);

// Every cell of a rows x cols board that lies inside the loop closed by `chain` and is not on it,
// in board order (bottom row first).
std::vector<Cell> enclosedCells(const std::vector<Cell>& chain, int rows, int cols);

}  // namespace rules
