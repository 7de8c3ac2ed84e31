// The nine handbook pages: each explains one rule of the game with small board drawings and text.
// Pages are 768 x 1136 and shown scaled to cover the screen, so content stays in the middle.
#include "Jobs.h"

#include <cmath>
#include <string>
#include <vector>

namespace assetgen {

namespace {

// Set while the colour-blind pages are drawn (the pages are drawn in one job, on one thread).
thread_local bool tl_symbols = false;

// Page bodies use literal coordinates worked out for this size, with x = 384 as the centre line.
// Changing kW moves the background and the text centred on kW / 2, but not the boards, buttons and
// icons.
constexpr int kW = 768, kH = 1136;

// Looks up by position, so pieceColours() must list its entries in id order from 1 without gaps.
// An id of 0 would read before the start of the table.
Rgb tintOf(int id) { return pieceColours()[id - 1].tint; }

// A small board: codes are colour ids (1-10), 0 empty, 'a' anchor, 'p' poison, 'b' balloon,
// 'i' ice over a piece, 'h' hole, 's' slope, 'x' bomb.
void miniBoard(cairo_t* cr, double x, double y, double cell, const std::vector<std::string>& rows,
               const std::vector<std::pair<int, int>>& link = {}, int linkColour = 0) {
    // The first row sets the column count, so `rows` must not be empty and later rows must be at
    // least as long. A link holds (row, column) pairs and needs a linkColour of 1 or more, as the
    // default 0 has no tint.
    int nr = int(rows.size()), nc = int(rows[0].size());
    // The panel reaches 10 beyond the cells on each side: a 4 x 4 board of 75-unit cells at (234,
    // 290) covers 300 x 300, and its panel 320 x 320 from (224, 280).
    roundRect(cr, x - 10, y - 10, nc * cell + 20, nr * cell + 20, 18);
    cairo_set_source_rgba(cr, 0.2, 0.35, 0.6, 0.18);
    cairo_fill(cr);
    // Takes row before column but returns x before y. On page 1, row 2, column 1 gives (234 + 75 +
    // 37.5, 290 + 150 + 37.5) = (346.5, 477.5).
    auto centre = [&](int r, int c) { return std::pair{x + c * cell + cell / 2, y + r * cell + cell / 2}; };
    // The link is stroked before the dots so that it runs beneath them and shows just in the gaps
    // between neighbours.
    if (!link.empty()) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (size_t i = 0; i < link.size(); ++i) {
            auto [px, py] = centre(link[i].first, link[i].second);
            if (i == 0) cairo_move_to(cr, px, py);
            else cairo_line_to(cr, px, py);
        }
        setColor(cr, darken(tintOf(linkColour), 0.15));
        // At a cell of 75 the line is 15 wide, against dots 54 across.
        cairo_set_line_width(cr, cell * 0.2);
        cairo_stroke(cr);
    }
    for (int r = 0; r < nr; ++r)
        for (int c = 0; c < nc; ++c) {
            auto [cx, cy] = centre(r, c);
            // '0' matches none of the branches below, which leaves the cell as bare panel.
            char ch = rows[r][c];
            double rad = cell * 0.36;
            if (ch >= '1' && ch <= '9') glossBall(cr, cx, cy, rad, tintOf(ch - '0'));
            else if (ch == 'T') glossBall(cr, cx, cy, rad, tintOf(10));
            // A separate `if`, not an `else`, because the symbol goes on top of the ball just
            // drawn. At a cell of 75 the radius is 27 and the symbol 33.75 across, well inside the
            // dot's 54.
            if (tl_symbols && ch >= '1' && ch <= '9') drawColourSymbol(cr, ch - '0', cx, cy, rad * 1.25);
            // The remaining codes hang on this test's `else`. With symbols off, 'T' falls through
            // the whole chain and matches nothing more, so its ball stays plain. Putting another
            // statement between here and the chain would break it.
            if (tl_symbols && ch == 'T') drawColourSymbol(cr, 10, cx, cy, rad * 1.25);
            else if (ch == 'a') {
                cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
                setColor(cr, rgb255(255, 236, 170));
                cairo_fill(cr);
                drawAnchor(cr, cx, cy + 1, rad * 1.7, rgb255(52, 74, 120));
            } else if (ch == 'p') drawPoison(cr, cx, cy, rad);
            else if (ch == 'b') drawBalloon(cr, cx, cy, rad * 2.4);
            else if (ch == 'x') drawBomb(cr, cx, cy, rad);
            else if (ch == 'i') {
                glossBall(cr, cx, cy, rad, tintOf(4));
                // The block spans 0.96 of the cell, 72 of 75 units, the same proportion as the
                // board's own ice pictures. It goes over the ball, so the order matters.
                drawIceBlock(cr, cx - cell * 0.48, cy - cell * 0.48, cell * 0.96, cell * 0.96, tintOf(4),
                             0.6);
            } else if (ch == 'h') {
                // The 2-unit inset leaves room for the outline: a 3-wide stroke spills 1.5
                // outwards and still ends inside the cell, so adjacent holes keep separate rims.
                roundRect(cr, cx - cell / 2 + 2, cy - cell / 2 + 2, cell - 4, cell - 4, cell * 0.18);
                cairo_set_source_rgba(cr, 0.16, 0.22, 0.42, 0.42);
                cairo_fill_preserve(cr);
                setColor(cr, pal::white);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            } else if (ch == 's') {
                // A wedge high on the left with its right angle at the bottom left, the same way
                // round as the slope picture in Pieces.cpp.
                cairo_move_to(cr, cx - rad, cy - rad);
                cairo_line_to(cr, cx + rad, cy + rad);
                cairo_line_to(cr, cx - rad, cy + rad);
                cairo_close_path(cr);
                setColor(cr, rgb255(160, 138, 110));
                cairo_fill(cr);
            }
        }
}

// The head reaches 10 past (x1, y1), so callers must leave that much room beyond the end point.
void arrow(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColor(cr, pal::accent);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // The rear corners lie 20 from the end point, turned 2.4 radians (about 137 degrees) either
    // way from the direction of travel. For the arrow from (350, 930) to (420, 930), the tip is at
    // (430, 930) and the corners are near (405, 943) and (405, 917).
    double a = std::atan2(y1 - y0, x1 - x0);
    cairo_move_to(cr, x1 + 10 * std::cos(a), y1 + 10 * std::sin(a));
    cairo_line_to(cr, x1 + 20 * std::cos(a + 2.4), y1 + 20 * std::sin(a + 2.4));
    cairo_line_to(cr, x1 + 20 * std::cos(a - 2.4), y1 + 20 * std::sin(a - 2.4));
    cairo_close_path(cr);
    // The stroke above emptied the path but kept the source, so the head takes the shaft's colour.
    cairo_fill(cr);
}

void lines(cairo_t* cr, const std::vector<std::string>& ls, double y, double size = 30) {
    for (const auto& l : ls) {
        // Lines shrink one by one to fit 560 units, so a long line can come out smaller than its
        // neighbours.
        text(cr, l, fitText(cr, l, size, 560), kW / 2.0, y, pal::navy);
        // The step uses the requested size, not the shrunken one, which keeps the spacing even: at
        // size 30, lines starting at 660 fall at 660, 703.5 and 747.
        y += size * 1.45;
    }
}

// Paints the background and heading, lets `body` draw over them, then adds the page number and
// writes the file. Nothing saves or restores the context, so line width, cap and colour carry
// over, and a body has to set those it relies on.
void page(Output& out, int n, const std::string& heading, const std::function<void(cairo_t*)>& body) {
    Pic p(kW, kH);
    cairo_t* cr = p.cr();
    verticalGradient(cr, 0, rgb255(255, 250, 236), kH, rgb255(250, 236, 210));
    cairo_paint(cr);
    // A soft dotted paper pattern.
    for (int y = 30; y < kH; y += 48)
        for (int x = 30 + (y / 48 % 2) * 24; x < kW; x += 48) {
            // Rows alternate through the integer division: y = 30 gives 0 and starts at x = 30, y
            // = 78 gives 1 and starts at x = 54.
            cairo_arc(cr, x, y, 3, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 0.8, 0.65, 0.45, 0.15);
            cairo_fill(cr);
        }
    // The radius is half the height, which makes a pill. Its centre is (384, 178), where the
    // heading goes, and the 500-unit text limit leaves 24 free at either end.
    roundRect(cr, 110, 130, 548, 96, 48);
    verticalGradient(cr, 130, rgb255(112, 182, 240), 226, rgb255(66, 130, 210));
    cairo_fill_preserve(cr);
    setColor(cr, pal::white);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    text(cr, heading, fitText(cr, heading, 44, 500), kW / 2.0, 178, pal::white, 3, rgb255(40, 80, 150));
    body(cr);
    text(cr, std::to_string(n) + " / 9", 26, kW / 2.0, 1040, rgb255(170, 140, 110));
    // The symbol pass adds a suffix so the two sets don't overwrite each other: tutorials-3.jpg
    // and tutorials-3-cb.jpg.
    out.jpg("Images/tutorials/tutorials-" + std::to_string(n) + (tl_symbols ? "-cb" : "") + ".jpg", p, 90);
}

void allPages(Output& out) {
    page(out, 1, "Link the dots", [](cairo_t* cr) {
        // The linked cells must all hold linkColour's digit for the drawing to show a legal move;
        // here the five pairs trace an L through 2s.
        miniBoard(cr, 234, 290, 75, {"2332", "2732", "2225", "6352"},
                  {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, 2);
        lines(
            cr,
            {"Drag across dots of one colour,", "up, down, left or right.", "Lift your finger and they pop!"},
            660);
        lines(cr, {"The longer the link,", "the more points you score."}, 860);
    });
    page(out, 2, "Loops make bombs", [](cairo_t* cr) {
        // The path repeats (0, 0) at the end to close the loop around the border of 3s. The six
        // dots inside are the ones the text says turn into bombs.
        miniBoard(cr, 196, 280, 75, {"33333", "35653", "36663", "33333"},
                  {{0, 0},
                   {0, 1},
                   {0, 2},
                   {0, 3},
                   {0, 4},
                   {1, 4},
                   {2, 4},
                   {3, 4},
                   {3, 3},
                   {3, 2},
                   {3, 1},
                   {3, 0},
                   {2, 0},
                   {1, 0},
                   {0, 0}},
                  3);
        lines(cr,
              {"Close a loop to clear every dot", "of that colour on the board.",
               "Dots inside the loop turn into bombs,", "which blast their eight neighbours."},
              660);
        glossBall(cr, 300, 930, 30, tintOf(6));
        arrow(cr, 350, 930, 420, 930);
        drawBomb(cr, 480, 930, 32);
    });
    page(out, 3, "Moves and targets", [](cairo_t* cr) {
        roundRect(cr, 160, 280, 448, 220, 30);
        cairo_set_source_rgba(cr, 0.25, 0.45, 0.75, 0.85);
        cairo_fill(cr);
        text(cr, "Moves", 30, 520, 318, pal::white);
        text(cr, "18", 64, 520, 380, pal::white);
        glossBall(cr, 250, 350, 30, tintOf(4));
        text(cr, "0/25", 30, 250, 410, pal::white);
        drawIceBlock(cr, 330, 320, 60, 60, rgb255(200, 230, 255), 1.0);
        text(cr, "0/8", 30, 360, 410, pal::white);
        lines(cr,
              {"Every level gives you a number", "of moves and one or more targets.",
               "Reach every target before the", "moves run out to win the level."},
              600);
        lines(cr, {"Moves left at the end turn into", "bombs and bonus points."}, 860);
    });
    page(out, 4, "Score and stars", [](cairo_t* cr) {
        // The middle star sits 30 higher, at y = 310, which gives the row its arch.
        for (int i = 0; i < 3; ++i) drawStarIcon(cr, 264 + i * 120, 340 - (i == 1 ? 30 : 0), 50, true);
        roundRect(cr, 164, 440, 440, 30, 15);
        cairo_set_source_rgba(cr, 0.1, 0.18, 0.38, 0.6);
        cairo_fill(cr);
        // The fill sits 4 inside the trough, and its 300 of 432 usable units show a bar about two
        // thirds full.
        roundRect(cr, 168, 444, 300, 22, 11);
        verticalGradient(cr, 444, rgb255(255, 238, 120), 466, rgb255(255, 160, 30));
        cairo_fill(cr);
        lines(cr,
              {"Fill the score bar to earn stars:", "one, two or three for a level.",
               "Your best stars show on the map,", "and stars unlock achievements."},
              600);
    });
    page(out, 5, "Ice", [](cairo_t* cr) {
        const char* names[3] = {"Ice", "Cracked", "Broken"};
        for (int i = 0; i < 3; ++i) {
            double x = 214 + i * 170;
            glossBall(cr, x + 45, 345, 28, tintOf(7));
            if (i < 2) drawIceBlock(cr, x, 300, 90, 90, tintOf(7), 0.7);
            // The crack follows the ice block so it lies on top. Both branches share one path and
            // meet at (x + 45, 345), the centre of the dot and the block.
            if (i == 1) {
                cairo_move_to(cr, x + 20, 315);
                cairo_line_to(cr, x + 45, 345);
                cairo_line_to(cr, x + 75, 330);
                cairo_move_to(cr, x + 45, 345);
                cairo_line_to(cr, x + 40, 380);
                setColor(cr, pal::white);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
            text(cr, names[i], 26, x + 45, 430, pal::navy);
        }
        lines(cr,
              {"Ice covers some dots.", "Clear the dot under it three times",
               "to crack the ice and break it.", "Broken ice counts toward ice targets."},
              560);
    });
    page(out, 6, "Anchors", [](cairo_t* cr) {
        miniBoard(cr, 272, 270, 75, {"3a3", "252", "333"});
        // Starts below the panel, whose lower edge is at 270 + 225 + 10 = 505, and points down the
        // middle of the page.
        arrow(cr, 384, 520, 384, 600);
        lines(cr,
              {"Anchors sink as dots below them", "are cleared. Bring each anchor",
               "to the bottom row and it leaves", "the board, counting toward your target."},
              700);
    });
    page(out, 7, "Poison and balloons", [](cairo_t* cr) {
        miniBoard(cr, 160, 280, 75, {"pp2", "p23", "223"});
        // The boards are 225 wide and their panels add 10 a side, so the first ends at 395 and the
        // second starts at 430.
        miniBoard(cr, 440, 280, 75, {"2b2", "222", "535"});
        lines(cr,
              {"Poison spreads to a neighbour", "after every move that does not",
               "clear poison. Link next to it", "to wipe it out."},
              600);
        lines(cr, {"Balloons pop when a dot", "next to them is cleared."}, 870);
    });
    page(out, 8, "Holes and slopes", [](cairo_t* cr) {
        miniBoard(cr, 160, 280, 75, {"232", "2h2", "323"});
        miniBoard(cr, 440, 280, 75, {"332", "s23", "223"});
        lines(cr,
              {"Dots fall straight through holes.", "Slopes block the way down,", "and dots slide past them",
               "diagonally to fill the gaps."},
              600);
    });
    page(out, 9, "Tools and lives", [](cairo_t* cr) {
        drawHammer(cr, 230, 330, 110);
        drawScissors(cr, 340, 330, 100);
        drawWand(cr, 450, 330, 110);
        drawBomb(cr, 550, 340, 42);
        lines(cr,
              {"Hammer: smash one dot.", "Scissors: clear a row.", "Magic wand: clear one colour.",
               "Bomb: blast the dots around one."},
              470);
        // heart() lays down a path, so the colour and the fill have to follow it.
        heart(cr, 300, 820, 80);
        setColor(cr, rgb255(240, 80, 100));
        cairo_fill(cr);
        drawLeaf(cr, 470, 820, 80);
        lines(cr,
              {"A level costs a life; a win gives it back.", "Lives refill every 30 minutes.",
               "Spend leaves on tools and moves."},
              900, 28);
    });
}

}  // namespace

// Each page twice: as it is, and for the colour-blind mode with every dot's symbol on it.
void handbookPages(std::vector<Job>& jobs) {
    // Both passes share one job because tl_symbols is thread-local: split into two jobs, a pass
    // could run on a thread where the flag was not set.
    jobs.push_back([](Output& out) {
        for (bool symbols : {false, true}) {
            tl_symbols = symbols;
            allPages(out);
        }
        // The flag outlives the job on its worker thread, so it is put back to its default.
        tl_symbols = false;
    });
}

}  // namespace assetgen
