// The colour-blind mode's symbols, one per piece colour: white shapes with a dark outline, drawn
// the size of a piece (40 x 40) so they sit on the dot, on a target icon or in the link's frame.
// The shapes differ in outline, not in detail, so that they stay apart at the frame's 26 points.
#include <cmath>
#include <functional>

#include "Jobs.h"

namespace assetgen {

namespace {

constexpr int kSize = 40;
constexpr double kC = kSize / 2.0;

void regularPolygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        const double a = rotation + 2 * M_PI * i / sides;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// A bar of width w from (x0, y0) to (x1, y1), as a closed path.
void bar(cairo_t* cr, double x0, double y0, double x1, double y1, double w) {
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    const double nx = -dy / len * w / 2, ny = dx / len * w / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0 + nx, y0 + ny);
    cairo_line_to(cr, x1 + nx, y1 + ny);
    cairo_line_to(cr, x1 - nx, y1 - ny);
    cairo_line_to(cr, x0 - nx, y0 - ny);
    cairo_close_path(cr);
}

// Colour ids 1-10 in order.
const std::function<void(cairo_t*)> kShapes[] = {
    [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, kC, kC, 8.5, 0, 2 * M_PI);
    },                                                                      // 1 circle
    [](cairo_t* cr) { regularPolygon(cr, kC, kC + 2, 11, 3, -M_PI / 2); },  // 2 triangle
    [](cairo_t* cr) { cairo_rectangle(cr, kC - 8, kC - 8, 16, 16); },       // 3 square
    [](cairo_t* cr) { regularPolygon(cr, kC, kC, 11, 4, -M_PI / 2); },      // 4 diamond
    [](cairo_t* cr) { heart(cr, kC, kC + 1, 22); },                         // 5 heart
    [](cairo_t* cr) {                                                       // 6 cross
        bar(cr, kC - 8, kC - 8, kC + 8, kC + 8, 6);
        bar(cr, kC - 8, kC + 8, kC + 8, kC - 8, 6);
    },
    [](cairo_t* cr) {  // 7 plus
        bar(cr, kC - 10, kC, kC + 10, kC, 6);
        bar(cr, kC, kC - 10, kC, kC + 10, 6);
    },
    [](cairo_t* cr) { star(cr, kC, kC + 1, 11, 4.6, 5); },  // 8 star
    [](cairo_t* cr) {                                       // 9 two bars
        cairo_rectangle(cr, kC - 10, kC - 8, 20, 5.5);
        cairo_rectangle(cr, kC - 10, kC + 2.5, 20, 5.5);
    },
    [](cairo_t* cr) {  // 10 crescent
        cairo_new_sub_path(cr);
        cairo_arc(cr, kC, kC, 10, M_PI * 0.25, M_PI * 1.75);
        cairo_arc_negative(cr, kC + 5, kC, 7.5, M_PI * 1.62, M_PI * 0.38);
        cairo_close_path(cr);
    },
};

}  // namespace

void drawColourSymbol(cairo_t* cr, int id, double cx, double cy, double size) {
    if (id < 1 || id > 10) return;
    cairo_save(cr);
    cairo_translate(cr, cx - size / 2, cy - size / 2);
    cairo_scale(cr, size / kSize, size / kSize);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    kShapes[id - 1](cr);
    setColor(cr, rgb255(40, 40, 58));
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    setColor(cr, pal::white);
    cairo_fill(cr);
    cairo_restore(cr);
}

void symbolJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Output& out) {
        for (int id = 1; id <= 10; ++id) {
            Pic p(kSize, kSize);
            cairo_t* cr = p.cr();
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            kShapes[id - 1](cr);
            setColor(cr, rgb255(40, 40, 58));
            cairo_set_line_width(cr, 4);
            cairo_stroke_preserve(cr);
            setColor(cr, pal::white);
            cairo_fill(cr);
            out.png("Images/colorblind/symbol-" + std::to_string(id) + ".png", p);
        }
    });
}

}  // namespace assetgen
