// The enclosure test of closed loops: rings, squares, lead-ins before the loop, and concave shapes.
// Chains are written as cell lists; the cells found inside are compared as text.
#include <gtest/gtest.h>

#include <string>

#include "board/rules/LoopEnclosure.h"

using rules::Cell;

namespace {

// A chain from a string of cells "r,c r,c ...".
std::vector<Cell> chainOf(const std::string& text) {
    std::vector<Cell> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        std::string w = text.substr(pos, end - pos);
        size_t comma = w.find(',');
        out.push_back({std::stoi(w.substr(0, comma)), std::stoi(w.substr(comma + 1))});
        pos = end + 1;
    }
    return out;
}

std::string cellsText(const std::vector<Cell>& cells) {
    std::string s;
    for (const Cell& c : cells)
        s += (s.empty() ? "" : " ") + std::to_string(c.row) + "," + std::to_string(c.col);
    return s;
}

}  // namespace

TEST(LoopEnclosure, EnclosedCellsOfTypicalLoops) {
    struct Case {
        const char* name;
        const char* chain;
        const char* inside;
    } cases[] = {
        {"2x2 square encloses nothing", "0,0 0,1 1,1 1,0 0,0", ""},
        {"ring around 3x3 block", "1,1 1,2 1,3 2,3 3,3 3,2 3,1 2,1 1,1", "2,2"},
        {"ring closed in the middle of a side", "1,2 1,3 2,3 3,3 3,2 3,1 2,1 1,1 1,2", "2,2"},
        {"lead-in before the loop is not part of it", "0,0 0,1 1,1 1,2 1,3 2,3 3,3 3,2 3,1 2,1 1,1", "2,2"},
        {"4x3 ring encloses two", "0,0 0,1 0,2 0,3 1,3 2,3 2,2 2,1 2,0 1,0 0,0", "1,1 1,2"},
        // A U-shaped loop: the notch at (2,2) (3,2) is outside, (1,1) (1,3) (2,1) (2,3)... inside.
        {"concave loop keeps its notch outside",
         "0,0 0,1 0,2 0,3 0,4 1,4 2,4 3,4 4,4 4,3 3,3 2,3 1,3 1,2 1,1 2,1 3,1 4,1 4,0 3,0 2,0 1,0 0,0", ""},
        {"concave loop with a wide base",
         "0,0 0,1 0,2 0,3 0,4 0,5 0,6 1,6 2,6 3,6 3,5 3,4 2,4 1,4 1,3 1,2 2,2 3,2 3,1 3,0 2,0 1,0 0,0",
         "1,1 1,5 2,1 2,5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellsText(rules::enclosedCells(chainOf(c.chain), 8, 8)), c.inside) << c.name;
    }
}

TEST(LoopEnclosure, CycleStopsAtTheEarlierOccurrenceAndEdgesAreVertical) {
    auto chain = chainOf("5,5 0,0 0,1 1,1 1,0 0,0");
    auto cycle = rules::loopCycle(chain);
    ASSERT_EQ(cycle.size(), 4u);
    EXPECT_EQ(cycle[0], 5);  // the closing entry first, then backwards
    EXPECT_EQ(cycle[1], 4);
    std::vector<Cell> cells;
    for (int i : cycle) cells.push_back(chain[i]);
    EXPECT_EQ(rules::loopCorners(cells).size(), 4u);
    auto edges = rules::loopVerticalEdges(cells);
    ASSERT_EQ(edges.size(), 2u);
    for (auto [a, b] : edges) EXPECT_EQ(cells[a].col, cells[b].col);
}

TEST(LoopEnclosure, RowRangeExcludesTheLowerEnd) {
    std::vector<rules::EdgeSpan> edge{{3, 1, 4}};
    EXPECT_FALSE(rules::insideLoop({1, 0}, edge));
    EXPECT_TRUE(rules::insideLoop({2, 0}, edge));
    EXPECT_TRUE(rules::insideLoop({4, 0}, edge));
    EXPECT_FALSE(rules::insideLoop({4, 3}, edge));  // the edge must lie strictly to the right
}
