// Shapes drawn in several places: leaf, star, anchor, the four tools, bomb, poison, balloon,
// ice, tick and the game's girl mascot. Each draws centred on (cx, cy) at the given size.
#include "Jobs.h"

#include <cmath>
#include <tuple>

namespace assetgen {

// The table is built on the first call and shared after that, so callers get a reference that
// stays valid for the rest of the program. Rows run in id order from 1 to 10, and the preview
// board in Sheet.cpp keeps its own name list in the same order. Each colour is written twice, as
// an rgb255 value and as three integers, so both must change together: green is rgb255(151, 245,
// 109) and again 151, 245, 109.
const std::vector<PieceColour>& pieceColours() {
    static const std::vector<PieceColour> colours = {
        {1, "pink2", "pink2gou", rgb255(252, 236, 233), 252, 236, 233},
        {2, "green", "green1", rgb255(151, 245, 109), 151, 245, 109},
        {3, "yellow", "yellow1", rgb255(248, 227, 72), 248, 227, 72},
        {4, "orange", "orange1", rgb255(253, 139, 33), 253, 139, 33},
        {5, "pink", "pinkgou", rgb255(244, 151, 211), 244, 151, 211},
        {6, "red", "red1", rgb255(239, 90, 105), 239, 90, 105},
        {7, "blue", "blue1", rgb255(98, 134, 175), 98, 134, 175},
        {8, "purple", "purple1", rgb255(133, 196, 216), 133, 196, 216},
        {9, "grey", "grey1", rgb255(162, 167, 175), 162, 167, 175},
        {10, "bluepurple", "bluepurple1", rgb255(173, 125, 250), 173, 125, 250},
    };
    return colours;
}

// Works in a local space whose origin is the leaf's middle, with the tips at -0.5s and 0.5s on the
// x axis and the two curved sides mirrored across it. Cairo's y axis points down, so the turn of
// -0.6 radians lifts the right tip: for s = 100 it lands about 41 right of and 28 above the
// centre.
void drawLeaf(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.6);
    cairo_move_to(cr, -0.5 * s, 0);
    cairo_curve_to(cr, -0.25 * s, -0.42 * s, 0.3 * s, -0.38 * s, 0.5 * s, 0);
    cairo_curve_to(cr, 0.3 * s, 0.38 * s, -0.25 * s, 0.42 * s, -0.5 * s, 0);
    cairo_close_path(cr);
    verticalGradient(cr, -0.4 * s, rgb255(150, 225, 90), 0.4 * s, rgb255(60, 160, 60));
    // The path must survive the fill because the outline below strokes the same shape;
    // cairo_stroke then clears it, leaving the vein to start on an empty path.
    cairo_fill_preserve(cr);
    setColor(cr, rgb255(40, 120, 50));
    // The floor keeps the outline visible on small leaves: 0.05s only takes over above s = 24, so
    // s = 20 gives 1.2 and s = 100 gives 5.
    cairo_set_line_width(cr, std::max(1.2, s * 0.05));
    cairo_stroke(cr);
    cairo_move_to(cr, -0.45 * s, 0);
    cairo_curve_to(cr, -0.1 * s, -0.05 * s, 0.2 * s, -0.05 * s, 0.42 * s, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_set_line_width(cr, std::max(1.0, s * 0.04));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Draws in the caller's coordinates without saving state, so the round join, line width and last
// colour stay set on cr afterwards. The two branches differ only in fill and outline colour; each
// leaves the path in place and the outline colour selected for the shared stroke that follows.
void drawStarIcon(cairo_t* cr, double cx, double cy, double r, bool filled) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    star(cr, cx, cy, r, r * 0.5, 5);
    if (filled) {
        verticalGradient(cr, cy - r, rgb255(255, 236, 110), cy + r, rgb255(255, 170, 20));
        cairo_fill_preserve(cr);
        setColor(cr, rgb255(210, 120, 10));
    } else {
        setColor(cr, rgb255(205, 212, 225));
        cairo_fill_preserve(cr);
        setColor(cr, rgb255(150, 160, 180));
    }
    cairo_set_line_width(cr, std::max(1.5, r * 0.1));
    cairo_stroke(cr);
    if (filled) {
        // A smaller translucent star, shifted up and to the left, serves as the shine. It comes
        // after the stroke because the big star's path has to be used up first.
        star(cr, cx - r * 0.08, cy - r * 0.12, r * 0.45, r * 0.22, 5);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
        cairo_fill(cr);
    }
}

// Coordinates below are in a box of 100 units, so s = 50 halves everything, line widths included.
// s must not be zero: a zero scale is an invalid matrix and puts the cairo context into a lasting
// error state. The same holds for the other shapes here that scale by s / 100.
void drawAnchor(cairo_t* cr, double cx, double cy, double s, Rgb body) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 100.0, s / 100.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Stroking consumes the path, so the outline is built by a lambda and run once per pass. The
    // first pass is 24 wide in white and the second 12 wide in the body colour, which leaves a
    // white rim of 6 units on each side.
    auto path = [&] {
        cairo_new_path(cr);
        cairo_arc(cr, 0, -32, 10, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 0, -22);
        cairo_line_to(cr, 0, 36);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, -20, -8);
        cairo_line_to(cr, 20, -8);
        // cairo_arc_negative draws a line from the current point to the start of its arc. Without
        // a fresh sub-path here, the crossbar's right end would be joined to the left arm.
        cairo_new_sub_path(cr);
        // With y pointing down, going backwards from 0.95 pi to 0.05 pi passes through pi / 2, the
        // lowest point, so this is the bowl at the foot and not an arch over the top.
        cairo_arc_negative(cr, 0, 4, 34, M_PI * 0.95, M_PI * 0.05);
    };
    path();
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_set_line_width(cr, 24);
    cairo_stroke(cr);
    path();
    setColor(cr, body);
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    // Arrow tips of the arms.
    for (int side : {-1, 1}) {
        // This is the end point of the bowl's arc (centre 0, 4, radius 34, angle 0.05 pi), about
        // (33.6, 9.3), mirrored by side. Changing the arc means changing these numbers too, or the
        // tips come away from the arms.
        double x = side * 34 * std::cos(M_PI * 0.05), y = 4 + 34 * std::sin(M_PI * 0.05);
        cairo_move_to(cr, x - side * 2, y - 14);
        cairo_line_to(cr, x + side * 10, y + 4);
        cairo_line_to(cr, x - side * 12, y + 2);
        cairo_close_path(cr);
        setColor(cr, body);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The handle is painted first and the head over it: the handle starts at y = -18 and the head ends
// at -14, so 4 units of overlap hide the joint. The head's outline reuses the line width of 3 set
// for the handle.
void drawHammer(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 100.0, s / 100.0);
    cairo_rotate(cr, -0.7);
    roundRect(cr, -6, -18, 12, 62, 6);
    verticalGradient(cr, -18, rgb255(214, 150, 90), 44, rgb255(160, 96, 50));
    cairo_fill_preserve(cr);
    setColor(cr, rgb255(110, 64, 30));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    roundRect(cr, -30, -42, 60, 28, 9);
    verticalGradient(cr, -42, rgb255(255, 132, 120), -14, rgb255(212, 62, 70));
    cairo_fill_preserve(cr);
    setColor(cr, rgb255(150, 36, 50));
    cairo_stroke(cr);
    roundRect(cr, -24, -38, 48, 8, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        // The x values put one steel cap over each end of the head. The head spans -30 to 30 and
        // the caps span -34 to -26 and 26 to 34, so each sticks out by 4 units.
        roundRect(cr, side > 0 ? 26 : -34, -44, 8, 32, 3);
        setColor(cr, rgb255(170, 176, 190));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// opening is in radians and applies to each half, so the blades stand 2 * opening apart, and 0
// lays them exactly on top of each other. Each half turns about the origin, which carries blade
// and ring to opposite sides: at 0.3 the second half's tip moves about 13.6 to the right and its
// ring about 7.7 to the left.
void drawScissors(cairo_t* cr, double cx, double cy, double s, double opening) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 100.0, s / 100.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int side : {-1, 1}) {
        // A save per half keeps the rotations from adding up; the second half has to turn from the
        // upright position, not from where the first one ended.
        cairo_save(cr);
        cairo_rotate(cr, side * opening);
        // Blade.
        cairo_move_to(cr, -5, 6);
        cairo_curve_to(cr, -7, -20, -3, -38, 0, -46);
        cairo_curve_to(cr, 5, -36, 7, -18, 5, 6);
        cairo_close_path(cr);
        verticalGradient(cr, -46, rgb255(245, 248, 255), 6, rgb255(170, 182, 205));
        cairo_fill_preserve(cr);
        setColor(cr, rgb255(100, 112, 140));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // Handle ring.
        cairo_arc(cr, 0, 26, 14, 0, 2 * M_PI);
        cairo_set_line_width(cr, 9);
        setColor(cr, side < 0 ? rgb255(90, 170, 240) : rgb255(250, 120, 140));
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // The pivot is drawn after both halves, outside their rotations, so it covers the crossing
    // whatever the opening is.
    cairo_arc(cr, 0, 2, 5, 0, 2 * M_PI);
    setColor(cr, rgb255(90, 100, 130));
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawWand(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 100.0, s / 100.0);
    // This inner save limits the rotation to the stick, so the star and sparkles below are placed
    // on upright axes.
    cairo_save(cr);
    cairo_rotate(cr, 0.75);
    roundRect(cr, -6, -10, 12, 58, 6);
    setColor(cr, rgb255(120, 80, 190));
    cairo_fill(cr);
    roundRect(cr, -6, 30, 12, 18, 6);
    setColor(cr, pal::white);
    cairo_fill(cr);
    cairo_restore(cr);
    star(cr, -16, -16, 26, 12, 5, 0.2);
    verticalGradient(cr, -42, rgb255(255, 240, 120), 10, rgb255(255, 175, 30));
    cairo_fill_preserve(cr);
    setColor(cr, rgb255(215, 125, 10));
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Only the first entry needs to name std::tuple, since it fixes the element type for the
    // braces after it. r is a size factor, not the radius: 5 gives a sparkle with radii 8 and 2.5.
    for (auto [x, y, r] : {std::tuple{22.0, -34.0, 5.0}, {-40.0, 14.0, 4.0}, {10.0, -2.0, 3.0}}) {
        star(cr, x, y, r * 1.6, r * 0.5, 4);
        setColor(cr, rgb255(255, 230, 90));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Uses the caller's coordinates and saves no state. The path should be empty on entry, because
// cairo_arc would otherwise add a line from the current point to the body. Painting order matters:
// the collar covers the top of the body, and the spark covers the end of the fuse.
void drawBomb(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy + r * 0.1, r * 0.82, 0, 2 * M_PI);
    radialGradient(cr, cx - r * 0.3, cy - r * 0.25, r * 0.1, cx, cy, r, {0.45, 0.48, 0.58},
                   {0.12, 0.13, 0.2});
    cairo_fill(cr);
    roundRect(cr, cx - r * 0.22, cy - r * 0.86, r * 0.44, r * 0.3, r * 0.08);
    setColor(cr, rgb255(90, 96, 116));
    cairo_fill(cr);
    cairo_move_to(cr, cx, cy - r * 0.82);
    cairo_curve_to(cr, cx + r * 0.1, cy - r * 1.05, cx + r * 0.35, cy - r * 1.0, cx + r * 0.45, cy - r * 0.9);
    setColor(cr, rgb255(200, 160, 110));
    cairo_set_line_width(cr, std::max(1.5, r * 0.1));
    cairo_stroke(cr);
    star(cr, cx + r * 0.5, cy - r * 0.9, r * 0.3, r * 0.12, 6);
    setColor(cr, rgb255(255, 200, 40));
    cairo_fill(cr);
    cairo_arc(cr, cx - r * 0.3, cy - r * 0.2, r * 0.16, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
}

void drawPoison(cairo_t* cr, double cx, double cy, double r) {
    // A lumpy violet blob with lime spots and two little eyes: clearly not a plain dot.
    cairo_new_path(cr);
    // The loop includes step 48, which returns to the angle of step 0, so the last point meets the
    // first before the path is closed.
    for (int i = 0; i <= 48; ++i) {
        double a = i * 2 * M_PI / 48;
        // The sine makes five lumps around the edge, with the radius swinging between 0.82r and
        // 0.98r; at 18 degrees sin(90 degrees) = 1 gives the 0.98r peak. Spots and eyes must stay
        // within 0.82r of the centre to keep clear of the dents.
        double rr = r * (0.9 + 0.08 * std::sin(a * 5));
        double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    radialGradient(cr, cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r, {0.72, 0.45, 0.85}, {0.38, 0.16, 0.5});
    cairo_fill_preserve(cr);
    setColor(cr, rgb255(70, 20, 90));
    cairo_set_line_width(cr, std::max(1.5, r * 0.08));
    cairo_stroke(cr);
    for (auto [x, y, rr] : {std::tuple{0.35, 0.35, 0.14}, {-0.45, 0.25, 0.1}, {0.5, -0.25, 0.09}}) {
        cairo_arc(cr, cx + x * r, cy + y * r, rr * r, 0, 2 * M_PI);
        setColor(cr, rgb255(170, 240, 70));
        cairo_fill(cr);
    }
    for (int side : {-1, 1}) {
        cairo_arc(cr, cx + side * r * 0.28, cy - r * 0.12, r * 0.16, 0, 2 * M_PI);
        setColor(cr, pal::white);
        cairo_fill(cr);
        // The pupils' shift is not multiplied by side, so both move right and down together and
        // the eyes look the same way.
        cairo_arc(cr, cx + side * r * 0.28 + r * 0.03, cy - r * 0.1, r * 0.08, 0, 2 * M_PI);
        setColor(cr, rgb255(30, 10, 40));
        cairo_fill(cr);
    }
}

// Despite its name, top is the centre of the envelope. For s = 100 and cy = 0 it is -8 and ry is
// 42, so the envelope runs from -50 to 34 and the string goes on to 50, filling the full height s.
void drawBalloon(cairo_t* cr, double cx, double cy, double s) {
    double rx = s * 0.36, ry = s * 0.42, top = cy - s * 0.08;
    cairo_move_to(cr, cx, top + ry);
    cairo_curve_to(cr, cx - s * 0.05, top + ry + s * 0.1, cx + s * 0.06, cy + s * 0.4, cx - s * 0.02,
                   cy + s * 0.5);
    setColor(cr, rgb255(120, 120, 140));
    cairo_set_line_width(cr, std::max(1.0, s * 0.03));
    cairo_stroke(cr);
    ellipse(cr, cx, top, rx, ry);
    radialGradient(cr, cx - rx * 0.3, top - ry * 0.4, s * 0.02, cx, top, ry, {1.0, 0.98, 0.96},
                   {0.55, 0.82, 1.0});
    cairo_fill_preserve(cr);
    setColor(cr, rgb255(40, 120, 200));
    cairo_set_line_width(cr, std::max(1.2, s * 0.04));
    cairo_stroke(cr);
    // A pink band and a knot make the silhouette unlike any dot.
    ellipse(cr, cx, top, rx, ry);
    // cairo_clip can only narrow the clip, so the save and restore are what lift it again for the
    // knot. The ellipse is rebuilt just above because the outline's stroke used up the earlier
    // one, and the clip trims the rectangular band to the round sides.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, cx - rx, top + ry * 0.15, 2 * rx, ry * 0.22);
    setColor(cr, rgb255(255, 130, 170), 0.85);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_move_to(cr, cx - s * 0.06, top + ry + s * 0.06);
    cairo_line_to(cr, cx + s * 0.06, top + ry + s * 0.06);
    cairo_line_to(cr, cx, top + ry - s * 0.02);
    cairo_close_path(cr);
    setColor(cr, rgb255(40, 120, 200));
    cairo_fill(cr);
    ellipse(cr, cx - rx * 0.38, top - ry * 0.45, rx * 0.22, ry * 0.3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
}

// x and y are the top left corner here, not the centre. alpha thins the body gradient only;
// outline, sheen and scratches have fixed opacities and remain visible even at alpha 0.
void drawIceBlock(cairo_t* cr, double x, double y, double w, double h, Rgb hint, double alpha) {
    double r = w * 0.2;
    Rgb base = mix(rgb255(214, 240, 255), hint, 0.28);
    roundRect(cr, x + 1, y + 1, w - 2, h - 2, r);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + w, y + h);
    Rgb a = lighten(base, 0.5), b = base;
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, alpha);
    // The middle of the diagonal is the most transparent part, which lets the piece underneath
    // show: alpha 0.6 gives 0.6, 0.42 and 0.54 along it.
    cairo_pattern_add_color_stop_rgba(p, 0.5, b.r, b.g, b.b, alpha * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, a.r, a.g, a.b, alpha * 0.9);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // cairo_set_source took its own reference to the pattern, so ours can be dropped while the
    // outline still has to be drawn; leaving this out would leak a pattern per block.
    cairo_pattern_destroy(p);
    setColor(cr, pal::white, 0.95);
    cairo_set_line_width(cr, std::max(1.5, w * 0.05));
    cairo_stroke(cr);
    roundRect(cr, x + w * 0.12, y + h * 0.1, w * 0.76, h * 0.2, r * 0.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
    cairo_move_to(cr, x + w * 0.7, y + h * 0.62);
    cairo_line_to(cr, x + w * 0.84, y + h * 0.48);
    cairo_move_to(cr, x + w * 0.62, y + h * 0.8);
    cairo_line_to(cr, x + w * 0.86, y + h * 0.56);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, std::max(1.0, w * 0.035));
    cairo_stroke(cr);
}

// The white rim is centred on the disc's edge, so the badge is slightly larger than s: for s = 40
// the radius is 20, the rim 4 wide, and the paint reaches 22. Line cap, join and width stay
// changed on cr afterwards.
void drawTick(cairo_t* cr, double cx, double cy, double s) {
    cairo_arc(cr, cx, cy, s * 0.5, 0, 2 * M_PI);
    setColor(cr, rgb255(70, 190, 80));
    cairo_fill_preserve(cr);
    setColor(cr, pal::white);
    cairo_set_line_width(cr, std::max(1.5, s * 0.1));
    cairo_stroke(cr);
    cairo_move_to(cr, cx - s * 0.24, cy + s * 0.02);
    cairo_line_to(cr, cx - s * 0.06, cy + s * 0.2);
    cairo_line_to(cr, cx + s * 0.26, cy - s * 0.18);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, std::max(2.0, s * 0.14));
    cairo_stroke(cr);
}

// Paints from back to front, each part covering the previous one, so the order of the blocks is
// what keeps the face over the hair and the fringe over the face. happy changes only the eyes, the
// tears and the mouth.
void drawGirl(cairo_t* cr, double cx, double cy, double s, bool happy) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 100.0, s / 100.0);
    // Hair behind the head.
    roundRect(cr, -40, -44, 80, 86, 38);
    setColor(cr, rgb255(120, 70, 50));
    cairo_fill(cr);
    // Face.
    cairo_arc(cr, 0, -4, 33, 0, 2 * M_PI);
    setColor(cr, rgb255(255, 224, 200));
    cairo_fill(cr);
    // Fringe.
    cairo_move_to(cr, -35, -10);
    cairo_curve_to(cr, -34, -44, 34, -48, 35, -10);
    cairo_curve_to(cr, 20, -26, 0, -30, -12, -22);
    cairo_curve_to(cr, -20, -18, -28, -14, -35, -10);
    setColor(cr, rgb255(140, 82, 58));
    cairo_fill(cr);
    // Bow.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, 22, -36);
        cairo_line_to(cr, 22 + side * 14, -48);
        cairo_line_to(cr, 22 + side * 14, -26);
        cairo_close_path(cr);
        setColor(cr, rgb255(250, 110, 150));
        cairo_fill(cr);
    }
    // Eyes and mouth.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, rgb255(60, 40, 40));
    cairo_set_line_width(cr, 4);
    for (int side : {-1, 1}) {
        if (happy) {
            cairo_new_path(cr);
            // Angles 1.1 pi to 1.9 pi pass through 1.5 pi, which is upwards with y pointing down,
            // so each eye is a small arch, closed in a smile.
            cairo_arc(cr, side * 13, 0, 6, M_PI * 1.1, M_PI * 1.9);
            cairo_stroke(cr);
        } else {
            cairo_move_to(cr, side * 13 - 6, -5);
            cairo_line_to(cr, side * 13 + 6, -2);
            cairo_stroke(cr);
            cairo_arc(cr, side * 13, 8, 3, 0, 2 * M_PI);  // tears
            setColor(cr, rgb255(110, 190, 250));
            cairo_fill(cr);
            // The tear changed the source colour; without this reset the second eye and the mouth
            // would be stroked in blue.
            setColor(cr, rgb255(60, 40, 40));
        }
    }
    if (happy) {
        cairo_new_path(cr);
        // Passing through pi / 2 makes the arc sag into a smile. The sad branch runs through 1.5
        // pi instead and gives a frown.
        cairo_arc(cr, 0, 10, 10, 0.15 * M_PI, 0.85 * M_PI);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
        cairo_arc(cr, 0, 20, 8, 1.15 * M_PI, 1.85 * M_PI);
        cairo_stroke(cr);
    }
    for (int side : {-1, 1}) {
        cairo_arc(cr, side * 22, 8, 6, 0, 2 * M_PI);
        setColor(cr, rgb255(255, 150, 160), 0.6);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace assetgen
