// Board pictures: the coloured dots and their target ticks, anchor, poison, balloon, bomb, slope,
// ice (per colour and its two cracks), the hole frames and their inner corner, the outside cell.
#include "Jobs.h"

#include <cmath>

namespace assetgen {

namespace {

constexpr int kPiece = 40;  // a piece picture; the target row spaces icons w + 42 apart
constexpr int kIce = 72;    // an ice cell, laid unscaled over a 75-unit cell
constexpr int kFrame = 40;  // hole frames, scaled 1.875 to fill a cell

void piece(Output& out, const PieceColour& c) {
    Pic p(kPiece, kPiece);
    glossBall(p.cr(), 20, 20, 18.5, c.tint);
    out.png(std::string("Images/gameball/") + c.name + ".png", p);
}

void tickPiece(Output& out, const PieceColour& c) {
    Pic p(kPiece, kPiece);
    glossBall(p.cr(), 20, 20, 18.5, c.tint);
    drawTick(p.cr(), 27, 27, 20);
    out.png(std::string("Images/gameball/") + c.tick + ".png", p);
}

void iceCell(Output& out, const std::string& name, Rgb hint) {
    Pic p(kIce, kIce);
    drawIceBlock(p.cr(), 0, 0, kIce, kIce, hint, 0.9);
    out.png("Images/grid/" + name + ".png", p);
}

void crack(Output& out, const std::string& name, int level) {
    Pic p(kIce, kIce);
    cairo_t* cr = p.cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    struct Line {
        double pts[8];
    };
    const Line first[] = {{{36, 36, 22, 20, 14, 12, 6, 4}},
                          {{36, 36, 52, 28, 60, 16, 66, 10}},
                          {{36, 36, 30, 54, 34, 62, 28, 70}}};
    const Line second[] = {{{36, 36, 56, 48, 62, 60, 70, 66}},
                           {{36, 36, 16, 40, 10, 50, 2, 54}},
                           {{22, 20, 30, 10, 28, 4, 32, 1}},
                           {{52, 28, 46, 14, 50, 8, 48, 2}}};
    auto draw = [&](const Line& l, double width) {
        cairo_move_to(cr, l.pts[0], l.pts[1]);
        for (int i = 2; i < 8; i += 2) cairo_line_to(cr, l.pts[i], l.pts[i + 1]);
        cairo_set_source_rgba(cr, 0.2, 0.35, 0.55, 0.75);
        cairo_set_line_width(cr, width + 2);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
    for (const auto& l : first) draw(l, 2.2);
    if (level >= 2)
        for (const auto& l : second) draw(l, 2.2);
    out.png("Images/grid/" + name + ".png", p);
}

// Hole frames: a soft sunken well with a light rim on each side whose neighbour is not a hole.
struct Sides {
    bool l, r, u, d;  // true = that neighbour is a hole too (no rim on that side)
};

void frame(Output& out, int n, Sides s) {
    Pic p(kFrame, kFrame);
    cairo_t* cr = p.cr();
    const double rim = 3.2, rad = 8;
    // Well: the full cell, rounded only where two rimmed sides meet.
    double x0 = 0, y0 = 0, x1 = kFrame, y1 = kFrame;
    cairo_new_path(cr);
    auto corner = [&](bool round, double cx, double cy, double a0) {
        if (round) cairo_arc(cr, cx, cy, rad, a0, a0 + M_PI / 2);
        else
            cairo_line_to(cr, cx + rad * std::cos(a0 + M_PI / 4) * std::sqrt(2.0),
                          cy + rad * std::sin(a0 + M_PI / 4) * std::sqrt(2.0));
    };
    corner(!s.u && !s.r, x1 - rad, y0 + rad, -M_PI / 2);
    corner(!s.r && !s.d, x1 - rad, y1 - rad, 0);
    corner(!s.d && !s.l, x0 + rad, y1 - rad, M_PI / 2);
    corner(!s.l && !s.u, x0 + rad, y0 + rad, M_PI);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.16, 0.22, 0.42, 0.42);
    cairo_fill(cr);
    // Rim: straight bands along the rimmed sides, quarter rings where two of them meet.
    const double k = kFrame, m = rim / 2, cr0 = rad - m;
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, rim);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    if (!s.l) {
        cairo_move_to(cr, m, s.u ? 0 : rad);
        cairo_line_to(cr, m, s.d ? k : k - rad);
    }
    if (!s.r) {
        cairo_move_to(cr, k - m, s.u ? 0 : rad);
        cairo_line_to(cr, k - m, s.d ? k : k - rad);
    }
    if (!s.u) {
        cairo_move_to(cr, s.l ? 0 : rad, m);
        cairo_line_to(cr, s.r ? k : k - rad, m);
    }
    if (!s.d) {
        cairo_move_to(cr, s.l ? 0 : rad, k - m);
        cairo_line_to(cr, s.r ? k : k - rad, k - m);
    }
    cairo_stroke(cr);
    auto ring = [&](double cx, double cy, double a0) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, cr0, a0, a0 + M_PI / 2);
        cairo_stroke(cr);
    };
    if (!s.l && !s.u) ring(rad, rad, M_PI);
    if (!s.u && !s.r) ring(k - rad, rad, -M_PI / 2);
    if (!s.r && !s.d) ring(k - rad, k - rad, 0);
    if (!s.d && !s.l) ring(rad, k - rad, M_PI / 2);
    out.png("Images/grid/border_" + std::to_string(n) + ".png", p);
}

// The inner corner, drawn for the up-left corner: closes the rim where two neighbours' rims meet.
void innerCorner(Output& out) {
    Pic p(kFrame, kFrame);
    cairo_t* cr = p.cr();
    // The rims of the two hole neighbours run along the edges of the solid diagonal cell and
    // meet at this corner; a quarter disc of the rim's width rounds that outer corner.
    const double rim = 3.2;
    cairo_move_to(cr, 0, 0);
    cairo_arc(cr, 0, 0, rim, 0, M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
    out.png("Images/grid/border_17.png", p);
}

}  // namespace

void pieceJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Output& out) {
        for (const auto& c : pieceColours()) {
            piece(out, c);
            tickPiece(out, c);
        }
    });
    jobs.push_back([](Output& out) {
        for (const auto& c : pieceColours()) iceCell(out, c.name, c.tint);
        iceCell(out, "anchor", rgb255(180, 190, 255));
        crack(out, "crack1", 1);
        crack(out, "crack2", 2);
    });
    jobs.push_back([](Output& out) {
        {
            Pic p(kPiece, kPiece);
            cairo_arc(p.cr(), 20, 20, 18.5, 0, 2 * M_PI);
            setColor(p.cr(), rgb255(255, 236, 170));
            cairo_fill_preserve(p.cr());
            setColor(p.cr(), rgb255(205, 160, 60));
            cairo_set_line_width(p.cr(), 2);
            cairo_stroke(p.cr());
            drawAnchor(p.cr(), 20, 21, 32, rgb255(52, 74, 120));
            out.png("Images/gameball/anchor.png", p);
            drawTick(p.cr(), 27, 27, 20);
            out.png("Images/gameball/anchor1.png", p);
        }
        {
            Pic p(kPiece, kPiece);
            drawPoison(p.cr(), 20, 20, 19);
            out.png("Images/gameball/duye.png", p);
        }
        {
            Pic p(50, 50);  // shown at 0.8 so it sits in a cell like a 40-unit piece
            drawBalloon(p.cr(), 25, 25, 50);
            out.png("Images/gameball/snow.png", p);
        }
        {
            Pic p(kPiece, kPiece);
            drawBomb(p.cr(), 20, 21, 19);
            out.png("Images/gameball/black.png", p);
        }
        {
            Pic p(kPiece, kPiece);
            cairo_arc(p.cr(), 20, 20, 17, 0, 2 * M_PI);
            cairo_set_source_rgba(p.cr(), 1, 1, 1, 0.35);
            cairo_fill_preserve(p.cr());
            cairo_set_source_rgba(p.cr(), 0.5, 0.55, 0.65, 0.6);
            cairo_set_line_width(p.cr(), 2);
            cairo_stroke(p.cr());
            out.png("Images/gameball/ball.png", p);
        }
        {
            Pic p(kPiece, kPiece);
            drawIceBlock(p.cr(), 2, 2, 36, 36, rgb255(200, 230, 255), 1.0);
            out.png("Images/gameball/ice.png", p);
            drawTick(p.cr(), 27, 27, 20);
            out.png("Images/gameball/ice1.png", p);
        }
        {
            // Slope: a rounded stone wedge, high on the left; the mirrored slope flips it.
            Pic p(42, 42);
            cairo_t* cr = p.cr();
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_move_to(cr, 3, 3);
            cairo_line_to(cr, 39, 39);
            cairo_line_to(cr, 3, 39);
            cairo_close_path(cr);
            verticalGradient(cr, 3, rgb255(190, 170, 140), 39, rgb255(140, 118, 92));
            cairo_fill_preserve(cr);
            setColor(cr, rgb255(96, 78, 58));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            cairo_move_to(cr, 7, 12);
            cairo_line_to(cr, 29, 34);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
            cairo_set_line_width(cr, 2.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            out.png("Images/gameball/sanjiao.png", p);
        }
        {
            // Outside the board: nothing to see, the board background shows through.
            Pic p(50, 50);
            out.png("Images/grid/outgrid.png", p);
        }
    });
    jobs.push_back([](Output& out) {
        // Which neighbours (L, R, U, D) are holes, per frame picture number.
        const Sides table[17] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1},
                                 {0, 1, 0, 1}, {1, 0, 0, 1}, {1, 0, 1, 0}, {0, 1, 1, 0}, {1, 1, 1, 0},
                                 {0, 1, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 0},
                                 {0, 0, 1, 1}, {0, 0, 0, 0}};
        for (int n = 1; n <= 16; ++n) frame(out, n, table[n - 1]);
        innerCorner(out);
    });
}

}  // namespace assetgen
