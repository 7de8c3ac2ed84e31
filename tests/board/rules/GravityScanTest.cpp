// The gravity scan on small boards drawn as text: falls, balloons, holes, slopes and refills.
// The scan runs on plain cell records, so no board or engine is built here.
#include <gtest/gtest.h>

#include <string>

#include "board/rules/GravityScan.h"

using rules::GravityCell;
using rules::GravityMove;

namespace {

// Rows top first. Symbols: letters are pieces (id = the letter), '_' a gap, 'o' a balloon, '#'
// outside, 'H' a framed hole, 'h' a hidden hole, '\' a slope (kind 7), '/' a mirrored slope (8).
struct Board {
    int cols = 0, rows = 0;
    std::vector<GravityCell> cells;
};

Board parse(std::vector<std::string> rowsTopFirst) {
    Board b;
    b.rows = static_cast<int>(rowsTopFirst.size());
    b.cols = static_cast<int>(rowsTopFirst[0].size());
    b.cells.resize(b.rows * b.cols);
    int gapId = 1000;
    for (int i = 0; i < b.rows; ++i) {
        int r = b.rows - 1 - i;
        for (int c = 0; c < b.cols; ++c) {
            char ch = rowsTopFirst[i][c];
            GravityCell cell;
            cell.id = ch;
            switch (ch) {
                case '_':
                    cell.kind = 1;
                    cell.selected = true;
                    cell.id = gapId++;
                    break;
                case 'o':
                    cell.kind = 1;
                    cell.balloon = true;
                    break;
                case '#':
                    cell.kind = 0;
                    break;
                case 'H':
                    cell.kind = 3;
                    break;
                case 'h':
                    cell.kind = 4;
                    break;
                case '\\':
                    cell.kind = 7;
                    break;
                case '/':
                    cell.kind = 8;
                    break;
                default:
                    cell.kind = 1;
            }
            b.cells[r * b.cols + c] = cell;
        }
    }
    return b;
}

std::vector<std::string> render(const Board& b) {
    std::vector<std::string> out;
    for (int r = b.rows - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < b.cols; ++c) {
            const GravityCell& cell = b.cells[r * b.cols + c];
            if (cell.selected) line += '_';
            else line += static_cast<char>(cell.id);
        }
        out.push_back(line);
    }
    return out;
}

using Rows = std::vector<std::string>;

}  // namespace

TEST(GravityScan, SettlesBoards) {
    struct Case {
        const char* name;
        Rows before;
        Rows after;
        int refills;
    } cases[] = {
        {"one gap at the bottom", {"c", "b", "_"}, {"_", "c", "b"}, 1},
        {"two gaps in the middle", {"d", "_", "_", "a"}, {"_", "_", "d", "a"}, 2},
        {"a resting balloon holds everything above it", {"b", "o", "_"}, {"b", "o", "_"}, 0},
        {"pieces fall through a framed hole", {"b", "H", "_"}, {"_", "H", "b"}, 1},
        {"pieces fall through a hidden hole", {"b", "h", "_", "a"}, {"_", "h", "b", "a"}, 1},
        {"an outside cell is a floor", {"b", "#", "_"}, {"b", "#", "_"}, 0},
        {"a gap right of a slope takes the piece on the slope", {"xc", "\\_", "ab"}, {"_c", "\\x", "ab"}, 1},
        {"a gap left of a mirrored slope takes the piece on it", {"cx", "_/", "ba"}, {"c_", "x/", "ba"}, 1},
        {"no slide from a slope in the top row", {"\\_", "ab"}, {"\\_", "ab"}, 1},
        {"an outside cell above a slope never slides", {"#c", "\\_", "ab"}, {"#_", "\\c", "ab"}, 1},
        // The open gaps of column 1 are rows 0 and 2 with a hole between: the slide takes the
        // lowest gap (row 0), never the hole at r - open + 1.
        {"a slide between gaps never lands in a hole",
         {"xy", "\\_", "aH", "b_"},
         {"__", "\\y", "aH", "bx"},
         2},
    };
    for (const Case& c : cases) {
        Board b = parse(c.before);
        rules::GravityResult res = rules::gravityScan(b.cells, b.cols, b.rows);
        EXPECT_EQ(render(b), c.after) << c.name;
        EXPECT_EQ(static_cast<int>(res.refillCells.size()), c.refills) << c.name;
    }
}

TEST(GravityScan, FallAndSlideMovesCarryTheirPath) {
    Board b = parse({"c", "b", "_"});
    rules::GravityResult res = rules::gravityScan(b.cells, b.cols, b.rows);
    // b falls from row 1 to 0, then c from 2 to 1; each fall first places the gap it fills.
    ASSERT_EQ(res.moves.size(), 4u);
    EXPECT_EQ(res.moves[1].type, GravityMove::Fall);
    EXPECT_EQ(res.moves[1].id, 'b');
    EXPECT_EQ(res.moves[1].fromRow, 1);
    EXPECT_EQ(res.moves[1].toRow, 0);
    EXPECT_EQ(res.refillCells, std::vector<int>{2});
    EXPECT_EQ(res.gapsAtTop[0], 1);

    Board s = parse({"xc", "\\_", "ab"});
    res = rules::gravityScan(s.cells, s.cols, s.rows);
    auto slide = std::find_if(res.moves.begin(), res.moves.end(),
                              [](const GravityMove& m) { return m.type == GravityMove::Slide; });
    ASSERT_NE(slide, res.moves.end());
    EXPECT_EQ(slide->id, 'x');
    EXPECT_EQ(std::vector<int>(
                  {slide->fromRow, slide->fromCol, slide->viaRow, slide->viaCol, slide->toRow, slide->toCol}),
              std::vector<int>({2, 0, 1, 1, 1, 1}));
    // The slide opened a gap in column 0 above the slope: the rescan leaves it for the refill.
    EXPECT_EQ(res.refillCells, std::vector<int>{4});
}

TEST(GravityScan, SlideRescanLetsTheLeftColumnFallIntoThePlaceItLeft) {
    Board b = parse({"y_", "x_", "\\_", "ab"});
    rules::gravityScan(b.cells, b.cols, b.rows);
    // x slides into column 1; on the rescan y falls into the place x left, above the slope.
    EXPECT_EQ(render(b), (Rows{"__", "y_", "\\x", "ab"}));
}

// A board wider than the scan supports: debug builds stop at the assertion; release builds move
// and refill the first eight columns only, each at its real index.
TEST(GravityScan, BoardWiderThanEightColumnsRefillsTheCellsItScanned) {
    Board b = parse({"abcdefghij", "_klmnopqr_"});
    rules::GravityResult res;
    EXPECT_DEBUG_DEATH(res = rules::gravityScan(b.cells, b.cols, b.rows), "wider than it supports");
#ifdef NDEBUG
    EXPECT_EQ(render(b), (Rows{"_bcdefghij", "aklmnopqr_"})) << "column 9 lies beyond the scan";
    EXPECT_EQ(res.refillCells, std::vector<int>{10});
    for (int i : res.refillCells) EXPECT_TRUE(b.cells[i].selected) << "the refill takes only gaps";
#endif
}
