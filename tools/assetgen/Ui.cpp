// Interface pictures: head-up bar, tool bar, dialog panels and strips (drawn for their nine-slice
// cuts: caps hold the corners, the stretched middle is uniform), buttons, icons and rank badges.
#include "Jobs.h"

#include <cmath>

namespace assetgen {

namespace {

// Draws the interface pictures with cairo, one Pic per file, and writes them through Output. The
// helpers at the top draw a shape into a given context or produce a whole picture; the job
// functions below them queue the work, and uiJobs() is the entry that calls them in turn. Within a
// picture, later drawing covers earlier drawing, and colour, line width and fill rule stay set
// until changed. A plain fill or stroke clears the current path, while the preserve variants keep
// it for the next step.
const Rgb kLabelOutline = rgb255(40, 60, 100);

// A dialog panel cut as (0, 0, 56, H) with the centre (20, 0, 16, H): only the middle 16 columns
// stretch, so every column between x = 20 and x = 36 is drawn alike.
void panel56(Output& out, const std::string& path, int h, Rgb top, Rgb bottom) {
    // The rounded corners must stay inside the caps: the outer radius ends at x = 18, the inner
    // one at 4 + 15 = 19, and on the right the inner curve starts at 52 - 15 = 37. All are outside
    // the stretched columns 20 to 36.
    Pic p(56, h);
    cairo_t* cr = p.cr();
    roundRect(cr, 0, 0, 56, h, 18);
    setColor(cr, pal::white);
    cairo_fill(cr);
    // Inset by 4 over the white shape, so that a white border of that width remains.
    roundRect(cr, 4, 4, 48, h - 8, 15);
    verticalGradient(cr, 4, top, h - 4, bottom);
    cairo_fill(cr);
    // Title band and a soft inner glow at the top.
    roundRect(cr, 4, 4, 48, 66, 15);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
    cairo_fill(cr);
    // A two-row line directly under the band, which ends at 4 + 66 = 70.
    cairo_rectangle(cr, 4, 70, 48, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    // The path is built again because the earlier fill cleared it, and it is stroked last so that
    // the glow does not lighten the outline.
    roundRect(cr, 4, 4, 48, h - 8, 15);
    setColor(cr, darken(bottom, 0.25), 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    out.png(path, p);
}

// A light strip that stretches between x = capLeft and x = capLeft + 20 (the rest are caps).
void strip(Output& out, const std::string& path, int w, int h, Rgb face) {
    Pic p(w, h);
    cairo_t* cr = p.cr();
    // Inset by 1 so that the 2-wide outline, which is centred on this path, just fits in the
    // picture.
    roundRect(cr, 1, 1, w - 2, h - 2, 16);
    verticalGradient(cr, 0, lighten(face, 0.35), h, face);
    cairo_fill_preserve(cr);
    setColor(cr, darken(face, 0.2));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A highlight over the top 30 percent of the height, about 28 rows for a strip 94 high. It
    // starts 8 in from each side.
    roundRect(cr, 8, 5, w - 16, h * 0.3, 10);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    out.png(path, p);
}

// A size of 0 means that the label height follows the button height, and an empty label leaves a
// blank face. The corner radius is 0.45 of the height up to 24, so a button 44 high gets 19.8 and
// one 84 high gets 24.
void button(Output& out, const std::string& path, int w, int h, Rgb face, const std::string& label,
            double size = 0) {
    Pic p(w, h);
    buttonFace(p.cr(), 1, 1, w - 2, h - 2, std::min(h * 0.45, 24.0), face);
    if (!label.empty()) {
        double s = size > 0 ? size : h * 0.42;
        // The label may take the width less 14 on each side: 212 on a button 240 wide, starting
        // from a size of 84 * 0.42 = 35.3.
        s = fitText(p.cr(), label, s, w - 28);
        // The text is centred a little above the middle: at height 84 the lift is 6.72 / 2, giving
        // 38.64 instead of 42.
        text(p.cr(), label, s, w / 2.0, (h - std::max(3.0, h * 0.08)) / 2.0, pal::white, 2.5,
             darken(face, 0.45));
    }
    out.png(path, p);
}

// The icon is designed in a 56-unit square centred on the origin and then scaled to s. The line
// widths are set under the same scale, so the outline keeps its proportion at other sizes. Save
// and restore keep the scale and the caps away from the caller.
void arrowIcon(cairo_t* cr, double cx, double cy, double s, int kind) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 56.0, s / 56.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Kept as a function because the shape is stroked twice and the first stroke clears the path.
    auto path = [&] {
        cairo_new_path(cr);
        if (kind == 0) {  // retry: a circling arrow
            // Angles grow clockwise on the screen. The arc starts near (-5, -16), where the
            // arrowhead's tip sits, and runs round to the left side, leaving a gap between its two
            // ends.
            cairo_arc(cr, 0, 0, 17, -0.6 * M_PI, 1.15 * M_PI);
            cairo_move_to(cr, -14, -24);
            cairo_line_to(cr, -4, -16);
            cairo_line_to(cr, -15, -8);
        } else if (kind == 1) {  // next: a right arrow
            cairo_move_to(cr, -18, 0);
            cairo_line_to(cr, 16, 0);
            cairo_move_to(cr, 4, -14);
            cairo_line_to(cr, 18, 0);
            cairo_line_to(cr, 4, 14);
        } else {  // back to the map: a little house
            cairo_move_to(cr, -20, 0);
            cairo_line_to(cr, 0, -18);
            cairo_line_to(cr, 20, 0);
            cairo_move_to(cr, -13, -4);
            cairo_line_to(cr, -13, 18);
            cairo_line_to(cr, 13, 18);
            cairo_line_to(cr, 13, -4);
        }
    };
    path();
    setColor(cr, kLabelOutline, 0.8);
    // The dark stroke is 12 wide and the white one over it 7, which leaves an outline of 2.5 on
    // each side.
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    path();
    setColor(cr, pal::white);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Sixteen arcs of 22.5 degrees alternate between the full radius and 0.78 of it, which makes eight
// teeth. cairo joins each arc to the previous one with a straight line, and those lines form the
// flanks.
void gear(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    for (int i = 0; i < 16; ++i) {
        double a0 = i * M_PI / 8, a1 = a0 + M_PI / 8;
        double rr = (i % 2 == 0) ? r : r * 0.78;
        cairo_arc(cr, cx, cy, rr, a0, a1);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The hole runs in the opposite direction to the rim. Under the winding rule the two cancel
    // out, so the middle stays see-through; a hole drawn the same way round would be filled.
    cairo_arc_negative(cr, cx, cy, r * 0.34, 2 * M_PI, 0);
    setColor(cr, pal::white);
    cairo_fill_preserve(cr);
    setColor(cr, kLabelOutline);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void badge(cairo_t* cr, double x, double y, double w, double h, Rgb face) {
    // A radius of half the height gives fully round ends.
    roundRect(cr, x, y, w, h, h / 2);
    verticalGradient(cr, y, lighten(face, 0.25), y + h, face);
    cairo_fill_preserve(cr);
    setColor(cr, pal::white);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// The head is a disc and the shoulders are the upper half of a larger one, closed by the fill with
// a flat lower edge. The context must have no open path on entry, since cairo_arc would join it to
// the head with a line.
void personIcon(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_arc(cr, cx, cy - s * 0.18, s * 0.2, 0, 2 * M_PI);
    setColor(cr, c);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + s * 0.42, s * 0.36, M_PI, 2 * M_PI);
    cairo_fill(cr);
}

void connectButton(Output& out, const std::string& path, int w, int h, const std::string& label) {
    Pic p(w, h);
    cairo_t* cr = p.cr();
    Rgb face = rgb255(72, 110, 190);
    buttonFace(cr, 1, 1, w - 2, h - 2, 22, face);
    double mid = (h - std::max(3.0, h * 0.08)) / 2.0;
    // The disc is centred at x = 34. At height 84 its radius is 25.2, so it ends near x = 59.
    cairo_arc(cr, 34, mid, h * 0.3, 0, 2 * M_PI);
    setColor(cr, pal::white);
    cairo_fill(cr);
    // The figure takes the button's own colour, so it looks cut out of the white disc.
    personIcon(cr, 34, mid, h * 0.42, face);
    // The label is centred 25 right of the middle and limited to w - 80. On a button 320 wide that
    // is 240 around x = 185, or 65 to 305, clear of the disc.
    double s = fitText(cr, label, h * 0.38, w - 80);
    text(cr, label, s, (w + 50) / 2.0, mid, pal::white, 2.5, darken(face, 0.45));
    out.png(path, p);
}

void headBar(Output& out, const std::string& path, int w, int h) {
    Pic p(w, h);
    cairo_t* cr = p.cr();
    // The shape starts 30 above and left of the picture and ends 30 beyond its right side, so only
    // the lower edge and a trace of its corners show. The bottom lies at h - 2, which leaves room
    // for half of the 4-wide border.
    roundRect(cr, -30, -30, w + 60, h + 30 - 2, 34);
    verticalGradient(cr, 0, rgb255(98, 166, 232), h, rgb255(62, 122, 200), 0.92);
    cairo_fill_preserve(cr);
    setColor(cr, pal::white, 0.9);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_rectangle(cr, 0, 0, w, h * 0.4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
    cairo_fill(cr);
    out.png(path, p);
}

// Queues the tool bar's pictures as one job: button states, tool icons, the count badge, the lock
// and the tutorial pieces.
void toolJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Output& out) {
        {
            Pic p(102, 102);
            buttonFace(p.cr(), 3, 3, 96, 96, 26, rgb255(120, 180, 240));
            out.png("Images/tools/daoju-btn.png", p);
        }
        {
            // The pressed state puts a yellow shape over the whole picture behind a smaller face,
            // which leaves a rim of about 5 on each side.
            Pic p(102, 102);
            roundRect(p.cr(), 0, 0, 102, 102, 28);
            setColor(p.cr(), rgb255(255, 230, 120), 0.9);
            cairo_fill(p.cr());
            buttonFace(p.cr(), 5, 5, 92, 92, 24, rgb255(255, 180, 60));
            out.png("Images/tools/daoju-btn-click.png", p);
        }
        {
            // Uses the same rectangle and radius as the normal button face above, so the dark
            // cover lies exactly over it when the two pictures are placed alike.
            Pic p(102, 102);
            roundRect(p.cr(), 3, 3, 96, 96, 26);
            cairo_set_source_rgba(p.cr(), 0.05, 0.08, 0.2, 0.55);
            cairo_fill(p.cr());
            out.png("Images/tools/zhezhao.png", p);
        }
        // Gives the tool icons a common 110 x 110 canvas, so they can share one placement. The
        // drawing function is called at once, so capturing out by reference is enough.
        auto icon = [&](const char* path, auto draw) {
            Pic p(110, 110);
            draw(p.cr());
            out.png(path, p);
        };
        icon("Images/tools/chuizi.png", [](cairo_t* cr) { drawHammer(cr, 55, 58, 112); });
        icon("Images/tools/dazui.png", [](cairo_t* cr) { drawScissors(cr, 55, 58, 104); });
        icon("Images/tools/mofabang.png", [](cairo_t* cr) { drawWand(cr, 58, 58, 110); });
        icon("Images/tools/zhadan.png", [](cairo_t* cr) { drawBomb(cr, 55, 62, 42); });
        {
            Pic p(46, 36);
            badge(p.cr(), 2, 2, 42, 32, rgb255(240, 80, 90));
            out.png("Images/tools/tooltip.png", p);
        }
        {
            Pic p(52, 60);
            cairo_t* cr = p.cr();
            // The shackle's top half turn and right leg form one line and the left leg a second.
            // Both legs end at y = 30, below the body's top at 28, so the body drawn next hides
            // their ends.
            cairo_arc(cr, 26, 24, 14, M_PI, 2 * M_PI);
            cairo_line_to(cr, 40, 30);
            cairo_move_to(cr, 12, 30);
            cairo_line_to(cr, 12, 24);
            setColor(cr, rgb255(150, 160, 180));
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
            roundRect(cr, 5, 28, 42, 30, 8);
            verticalGradient(cr, 28, rgb255(255, 220, 90), 58, rgb255(230, 160, 30));
            cairo_fill_preserve(cr);
            setColor(cr, rgb255(170, 110, 20));
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            // The keyhole's disc and slot overlap and are filled in one call.
            cairo_arc(cr, 26, 40, 4.5, 0, 2 * M_PI);
            cairo_rectangle(cr, 24, 40, 4, 10);
            setColor(cr, rgb255(130, 80, 20));
            cairo_fill(cr);
            out.png("Images/tools/lock.png", p);
        }
        {
            Pic p(46, 46);
            cairo_t* cr = p.cr();
            cairo_arc(cr, 23, 23, 20, 0, 2 * M_PI);
            verticalGradient(cr, 3, rgb255(120, 200, 250), 43, rgb255(50, 130, 220));
            cairo_fill_preserve(cr);
            setColor(cr, pal::white);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            text(cr, "?", 28, 23, 23, pal::white, 1.5, kLabelOutline);
            out.png("Images/tools/toolinfo-btn.png", p);
        }
        strip(out, "Images/tools/toolinfo-bg.png", 136, 94, rgb255(255, 236, 200));
        {
            // The tutorial highlight: a glowing rounded frame, see-through inside (insets 20).
            Pic p(70, 70);
            cairo_t* cr = p.cr();
            // Only strokes are used, so the inside stays empty. The yellow line covers 0 to 6 and
            // the white one 4 to 8 from the edge; both curves end by 19, inside the inset of 20.
            roundRect(cr, 3, 3, 64, 64, 16);
            setColor(cr, rgb255(255, 220, 80), 0.45);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
            roundRect(cr, 6, 6, 58, 58, 13);
            setColor(cr, pal::white);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            out.png("Images/tools/grid-cover.png", p);
        }
        {
            Pic p(72, 88);
            cairo_t* cr = p.cr();
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            // Builds the four overlapping parts as one path and is called twice. Stroking them all
            // first and filling afterwards hides the lines inside the hand, so only the outer half
            // of the 5-wide outline remains.
            auto hand = [&] {
                cairo_new_path(cr);
                roundRect(cr, 24, 4, 16, 48, 8);    // pointing finger
                roundRect(cr, 14, 36, 46, 44, 16);  // palm
                roundRect(cr, 38, 34, 14, 26, 7);   // folded fingers
                roundRect(cr, 50, 38, 13, 24, 6);
            };
            hand();
            setColor(cr, rgb255(90, 70, 60));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            hand();
            setColor(cr, rgb255(255, 226, 200));
            cairo_fill(cr);
            // A lighter nail, 3 in from each side of the finger.
            roundRect(cr, 27, 8, 10, 10, 4);
            setColor(cr, rgb255(255, 246, 240));
            cairo_fill(cr);
            out.png("Images/tools/finger.png", p);
        }
    });
}

// Queues the play screen's top pictures as one job: the head bars, the pause and menu buttons, the
// score tab and the star bar's parts.
void topJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Output& out) {
        // The play screen's bar is stretched by the canvas's height over 1024 (up to about 1.3 on
        // tall phones), and the link frame's top bar runs from 135 to 165 below the window's top:
        // 104 keeps the bar's edge above it, with the level and the targets on it and the star bar
        // just under it.
        headBar(out, "Images/gametop/top-frame.png", 614, 104);
        headBar(out, "Images/gametop/top-frame2.png", 614, 112);
        {
            // Wide enough for the handbook's "Home" at size 30 (about 90 points).
            Pic p(104, 96);
            buttonFace(p.cr(), 2, 2, 100, 92, 24, rgb255(255, 160, 70));
            out.png("Images/gametop/menu-btn.png", p);
        }
        {
            Pic p(44, 44);
            // The bars are 8 wide and together span 11 to 33, which centres them in the 44-wide
            // picture. A dark shape 1.5 larger on each side is drawn first as the outline.
            for (double x : {11.0, 25.0}) {
                roundRect(p.cr(), x - 1.5, 7.5, 11, 31, 4);
                setColor(p.cr(), kLabelOutline, 0.7);
                cairo_fill(p.cr());
                roundRect(p.cr(), x, 9, 8, 28, 3);
                setColor(p.cr(), pal::white);
                cairo_fill(p.cr());
            }
            out.png("Images/gametop/pause.png", p);
        }
        {
            // The score label sits on this picture's bottom edge, and the picture's top is 86 below
            // the window's: 122 tall puts the score under the bar and its middle star, on a tab
            // that hangs over the head bar's lower edge. Everything above the tab is see-through.
            Pic p(170, 122);
            // The tab fills rows 74 to 120, and half of its 3-wide border brings it to 121.5 of
            // the 122 rows.
            roundRect(p.cr(), 2, 74, 166, 46, 23);
            verticalGradient(p.cr(), 74, rgb255(70, 132, 210), 120, rgb255(48, 100, 180), 0.95);
            cairo_fill_preserve(p.cr());
            setColor(p.cr(), pal::white, 0.9);
            cairo_set_line_width(p.cr(), 3);
            cairo_stroke(p.cr());
            out.png("Images/gametop/score-frame.png", p);
        }
        {
            // The bar's fill fraction is a fraction of the window's width, so the track spans the
            // whole design width; its ends are rounded a few points inside the window's edges.
            Pic p(614, 24);
            roundRect(p.cr(), 4, 1, 606, 22, 11);
            cairo_set_source_rgba(p.cr(), 0.1, 0.18, 0.38, 0.6);
            cairo_fill_preserve(p.cr());
            setColor(p.cr(), pal::white, 0.85);
            cairo_set_line_width(p.cr(), 2);
            cairo_stroke(p.cr());
            out.png("Images/gametop/progress-down.png", p);
        }
        {
            Pic p(614, 24);
            // The fill has the same picture size as the track and lies 2 inside it on each side (6
            // to 608 against 4 to 610), so the track's rim stays visible when one is laid over the
            // other.
            roundRect(p.cr(), 6, 3, 602, 18, 9);
            verticalGradient(p.cr(), 3, rgb255(255, 238, 120), 21, rgb255(255, 160, 30));
            cairo_fill(p.cr());
            roundRect(p.cr(), 11, 5, 592, 6, 3);
            cairo_set_source_rgba(p.cr(), 1, 1, 1, 0.5);
            cairo_fill(p.cr());
            out.png("Images/gametop/progress-up.png", p);
        }
        // Both states are drawn at the same place and size, so swapping the pictures does not move
        // the star.
        for (bool up : {false, true}) {
            Pic p(40, 38);
            drawStarIcon(p.cr(), 20, 20, 17, up);
            out.png(up ? "Images/gametop/progress-star-up.png" : "Images/gametop/progress-star-down.png", p);
        }
    });
}

void mapUiJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Output& out) {
        {
            // 188 wide: the leaf, "99999" at 0.8 (about 83 points) and the "+" side by side, and
            // the two boxes still clear of the corner buttons on a 614-wide canvas.
            Pic p(188, 56);
            // The radius of 26 is half the height of 52, which makes the box a pill.
            roundRect(p.cr(), 2, 2, 184, 52, 26);
            cairo_set_source_rgba(p.cr(), 0.1, 0.2, 0.45, 0.5);
            cairo_fill_preserve(p.cr());
            setColor(p.cr(), pal::white, 0.85);
            cairo_set_line_width(p.cr(), 2.5);
            cairo_stroke(p.cr());
            out.png("Images/uibg/back.png", p);
        }
        {
            Pic p(50, 46);
            heart(p.cr(), 25, 24, 50);
            verticalGradient(p.cr(), 2, rgb255(255, 120, 140), 44, rgb255(225, 40, 70));
            cairo_fill_preserve(p.cr());
            setColor(p.cr(), pal::white);
            cairo_set_line_width(p.cr(), 2.5);
            cairo_stroke(p.cr());
            // A small highlight on the left lobe. The stroke before it has cleared the heart's
            // path, so the arc starts a new one.
            cairo_arc(p.cr(), 15, 14, 4, 0, 2 * M_PI);
            cairo_set_source_rgba(p.cr(), 1, 1, 1, 0.7);
            cairo_fill(p.cr());
            out.png("Images/uibg/xin.png", p);
        }
        {
            Pic p(50, 46);
            drawLeaf(p.cr(), 25, 23, 46);
            out.png("Images/uibg/yezi.png", p);
        }
        {
            Pic p(36, 36);
            cairo_arc(p.cr(), 18, 18, 15.5, 0, 2 * M_PI);
            verticalGradient(p.cr(), 2.5, rgb255(140, 220, 100), 33.5, rgb255(70, 170, 60));
            cairo_fill_preserve(p.cr());
            setColor(p.cr(), pal::white);
            cairo_set_line_width(p.cr(), 2.5);
            cairo_stroke(p.cr());
            cairo_set_line_cap(p.cr(), CAIRO_LINE_CAP_ROUND);
            // The strokes cross at the disc's centre (18, 18), and with the round caps they reach
            // from 7.5 to 28.5, inside the rim. They reuse the white set for the border.
            cairo_move_to(p.cr(), 18, 10);
            cairo_line_to(p.cr(), 18, 26);
            cairo_move_to(p.cr(), 10, 18);
            cairo_line_to(p.cr(), 26, 18);
            cairo_set_line_width(p.cr(), 5);
            cairo_stroke(p.cr());
            out.png("Images/uibg/plus.png", p);
        }
        {
            // Achievements: a postcard with a star on it.
            Pic p(64, 64);
            cairo_t* cr = p.cr();
            cairo_save(cr);
            // Moving the origin to the picture's centre first makes the card turn about its own
            // middle, by about 8.6 degrees anticlockwise.
            cairo_translate(cr, 32, 32);
            cairo_rotate(cr, -0.15);
            roundRect(cr, -24, -18, 48, 36, 5);
            setColor(cr, pal::white);
            cairo_fill_preserve(cr);
            setColor(cr, kLabelOutline);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            roundRect(cr, -19, -13, 22, 26, 3);
            setColor(cr, rgb255(120, 200, 250));
            cairo_fill(cr);
            // Undoes the tilt, so the star is drawn upright and in picture coordinates again.
            cairo_restore(cr);
            drawStarIcon(cr, 42, 40, 13, true);
            out.png("Images/uibg/chengjiu.png", p);
        }
        {
            Pic p(64, 64);
            gear(p.cr(), 32, 32, 24);
            out.png("Images/uibg/setting.png", p);
        }
        for (int open = 0; open < 2; ++open) {
            Pic p(76, 88);
            cairo_t* cr = p.cr();
            // A faint disc 4 lower and 1 larger than the ball shows below it as a shadow.
            cairo_arc(cr, 38, 46, 34, 0, 2 * M_PI);
            setColor(cr, rgb255(40, 60, 90), 0.3);
            cairo_fill(cr);
            Rgb face = open ? rgb255(90, 170, 240) : rgb255(170, 176, 188);
            glossBall(cr, 38, 42, 33, face);
            cairo_arc(cr, 38, 42, 33, 0, 2 * M_PI);
            setColor(cr, pal::white);
            cairo_set_line_width(cr, 3.5);
            cairo_stroke(cr);
            // Only the closed stage carries a padlock; the half-turn shackle meets the body's top
            // at y = 36.
            if (!open) {
                cairo_arc(cr, 38, 36, 8, M_PI, 2 * M_PI);
                setColor(cr, rgb255(110, 116, 130));
                cairo_set_line_width(cr, 4);
                cairo_stroke(cr);
                roundRect(cr, 27, 36, 22, 17, 4);
                setColor(cr, rgb255(110, 116, 130));
                cairo_fill(cr);
            }
            out.png(open ? "Images/uibg/stage2.png" : "Images/uibg/stage1.png", p);
        }
        for (int n = 1; n <= 3; ++n) {
            Pic p(84, 34);
            // The middle star sits 5 higher than the others. The first n from the left are filled,
            // so n = 2 fills those at x = 16 and 42.
            double xs[3] = {16, 42, 68}, ys[3] = {20, 15, 20};
            for (int i = 0; i < 3; ++i) drawStarIcon(p.cr(), xs[i], ys[i], 12, i < n);
            out.png("Images/uibg/star_" + std::to_string(n) + ".png", p);
        }
        {
            // The portrait marker: a pin whose square head frames a portrait 62 wide, drawn behind
            // it 12 above the marker's centre; the window is see-through.
            Pic p(74, 96);
            cairo_t* cr = p.cr();
            // The point is drawn before the head, whose lower band (y = 63 to 71) covers its top
            // edge at 66. It therefore stays out of the window, which ends at 63.
            cairo_move_to(cr, 37, 94);
            cairo_line_to(cr, 20, 66);
            cairo_line_to(cr, 54, 66);
            cairo_close_path(cr);
            setColor(cr, rgb255(235, 80, 110));
            cairo_fill(cr);
            roundRect(cr, 2, 1, 70, 70, 13);
            roundRect(cr, 10, 9, 54, 54, 9);
            // Under the even-odd rule the inner rectangle becomes a hole. The window is 54 wide,
            // so a portrait of 62 is covered by 4 on each side.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            verticalGradient(cr, 1, rgb255(255, 150, 160), 71, rgb255(235, 80, 110));
            cairo_fill(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            // Only the outer rectangle is built again, so the white border does not run round the
            // window.
            roundRect(cr, 2, 1, 70, 70, 13);
            setColor(cr, pal::white);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            out.png("Images/uibg/zuobiao.png", p);
        }
    });
}

// Queues two jobs, one for the stretched panels and one for the buttons, icons and other dialog
// pictures.
void dialogJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Output& out) {
        Rgb top = rgb255(112, 182, 240), bottom = rgb255(66, 130, 210);
        // The width is fixed in panel56(), because its cut depends on it, so only the height and
        // the colours differ between panels.
        panel56(out, "Images/dialog/startkuang.png", 252, top, bottom);
        panel56(out, "Images/dialog/startkuang2.png", 492, top, bottom);
        panel56(out, "Images/dialog/settingskuang.png", 636, top, bottom);
        panel56(out, "Images/dialog/jiesuankuang.png", 612, top, bottom);
        panel56(out, "Images/dialog/buydialog/buy-back.png", 472, rgb255(150, 150, 220), rgb255(96, 96, 180));
        panel56(out, "Images/uibg/postcard/postcardkuang.png", 704, top, bottom);
        strip(out, "Images/dialog/buydialog/store-back.png", 136, 66, rgb255(255, 236, 200));
    });
    jobs.push_back([](Output& out) {
        button(out, "Images/dialog/btn-ok.png", 220, 76, pal::green, "OK");
        // An empty label gives a plain face. The same holds for retry-btn.png, whose arrow is
        // written as a picture of its own further down.
        button(out, "Images/dialog/btn-back.png", 220, 76, pal::green, "");
        button(out, "Images/dialog/btn-start.png", 240, 84, pal::green, "PLAY");
        button(out, "Images/dialog/retry-btn.png", 120, 100, pal::orange, "");
        button(out, "Images/dialog/share.png", 150, 64, rgb255(72, 110, 190), "SHARE");
        button(out, "Images/dialog/buydialog/continue.png", 240, 80, pal::green, "CONTINUE");
        button(out, "Images/dialog/buydialog/store-buy.png", 120, 52, pal::green, "");
        button(out, "Images/uibg/postcard/btn-reward.png", 240, 76, pal::green, "COLLECT");
        button(out, "Images/uibg/postcard/btn-share.png", 240, 76, rgb255(72, 110, 190), "SHARE");
        button(out, "Images/uibg/postcard/btn.png", 300, 80, pal::orange, "");
        button(out, "Images/slidemenu/back.png", 280, 70, pal::orange, "TITLE SCREEN");
        button(out, "Images/slidemenu/restart.png", 280, 70, pal::orange, "RESTART");
        button(out, "Images/slidemenu/backtomap.png", 280, 70, pal::orange, "BACK TO MAP");
        button(out, "Images/slidemenu/handbook.png", 280, 70, rgb255(72, 110, 190), "HANDBOOK");
        button(out, "Images/gamebg/guest.png", 320, 84, pal::green, "PLAY AS GUEST");
        connectButton(out, "Images/gamebg/facebook.png", 320, 84, "CONNECT");
        connectButton(out, "Images/slidemenu/facebook.png", 280, 70, "CONNECT");
        {
            Pic p(300, 64);
            buttonFace(p.cr(), 1, 1, 298, 62, 24, pal::pinkRed);
            // The leaf is centred at x = 40, and the label's limit of 220 around x = 170 starts at
            // 60, which keeps the two apart. The height of 29 follows the same slight lift as in
            // button().
            drawLeaf(p.cr(), 40, 29, 40);
            double s = fitText(p.cr(), "FREE LEAVES", 26, 220);
            text(p.cr(), "FREE LEAVES", s, 170, 29, pal::white, 2.5, darken(pal::pinkRed, 0.45));
            out.png("Images/dialog/buydialog/free.png", p);
        }
        {
            Pic p(84, 34);
            cairo_t* cr = p.cr();
            // The right end is notched like a ribbon, with the inner point at x = 76. The label is
            // centred at 38, half of that, and limited to 68, so it ends at 72, before the notch.
            cairo_move_to(cr, 0, 2);
            cairo_line_to(cr, 84, 2);
            cairo_line_to(cr, 76, 17);
            cairo_line_to(cr, 84, 32);
            cairo_line_to(cr, 0, 32);
            cairo_close_path(cr);
            verticalGradient(cr, 2, rgb255(255, 110, 110), 32, rgb255(215, 50, 60));
            cairo_fill(cr);
            text(cr, "AD FREE", fitText(cr, "AD FREE", 15, 68), 38, 17, pal::white);
            out.png("Images/dialog/buydialog/adfree.png", p);
        }
        // The index is the kind that arrowIcon() expects: 0 is the circling arrow, 1 the right
        // arrow and 2 the house. The names chosen below must stay in that order.
        for (int kind = 0; kind < 3; ++kind) {
            Pic p(56, 56);
            arrowIcon(p.cr(), 28, 28, 56, kind);
            out.png(kind == 0   ? "Images/dialog/retry.png"
                    : kind == 1 ? "Images/dialog/next.png"
                                : "Images/dialog/back.png",
                    p);
        }
        for (bool filled : {true, false}) {
            Pic p(116, 110);
            drawStarIcon(p.cr(), 58, 58, 52, filled);
            out.png(filled ? "Images/dialog/bigstar.png" : "Images/dialog/bigstar2.png", p);
        }
        // Frame 2 is the warm variant with an orange border. At 5 wide the border reaches to 0.5
        // from the picture's edge, so the inset of 3 leaves just enough room.
        for (int f = 1; f <= 2; ++f) {
            Pic p(140, 130);
            cairo_t* cr = p.cr();
            roundRect(cr, 3, 3, 134, 124, 18);
            verticalGradient(cr, 3, f == 2 ? rgb255(255, 248, 200) : rgb255(255, 253, 246), 127,
                             f == 2 ? rgb255(255, 220, 120) : rgb255(232, 240, 252));
            cairo_fill_preserve(cr);
            setColor(cr, f == 2 ? rgb255(245, 150, 30) : pal::white);
            cairo_set_line_width(cr, f == 2 ? 5 : 4);
            cairo_stroke(cr);
            out.png("Images/dialog/frame" + std::to_string(f) + ".png", p);
        }
        {
            Pic p(130, 150);
            drawGirl(p.cr(), 65, 64, 130, true);
            cairo_t* cr = p.cr();
            // Painted after the figure, so this pink shape covers whatever part of it reaches down
            // to y = 108.
            roundRect(cr, 36, 108, 58, 40, 18);
            setColor(cr, rgb255(250, 120, 150));
            cairo_fill(cr);
            out.png("Images/dialog/girl.png", p);
        }
    });
}

void socialJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Output& out) {
        // The explicit size replaces the height-based one, which would be 44 * 0.42 = 18.5.
        // fitText() still gets the limit of 64 - 28 = 36 for the width.
        button(out, "Images/highscore/me.png", 64, 44, pal::orange, "ME", 20);
        button(out, "Images/highscore/no1.png", 64, 44, rgb255(72, 110, 190), "No.1", 18);
        const Rgb dots[3] = {rgb255(255, 190, 40), rgb255(240, 90, 110), rgb255(200, 210, 225)};
        for (int i = 0; i < 3; ++i) {
            Pic p(16, 16);
            cairo_arc(p.cr(), 8, 8, 6.5, 0, 2 * M_PI);
            setColor(p.cr(), dots[i]);
            cairo_fill_preserve(p.cr());
            setColor(p.cr(), pal::white);
            cairo_set_line_width(p.cr(), 1.5);
            cairo_stroke(p.cr());
            out.png("Images/highscore/point" + std::to_string(i + 1) + ".png", p);
        }
        const Rgb medals[4] = {rgb255(120, 170, 230), rgb255(255, 200, 40), rgb255(200, 208, 222),
                               rgb255(220, 140, 80)};
        // Index 0 is a plain medal without ribbon or number; 1 to 3 get both. The ribbon goes
        // first, so that the disc, whose top is at y = 8, covers the point where its halves meet
        // at y = 18.
        for (int i = 0; i < 4; ++i) {
            Pic p(40, 40);
            cairo_t* cr = p.cr();
            if (i > 0) {
                cairo_move_to(cr, 12, 2);
                cairo_line_to(cr, 20, 18);
                cairo_line_to(cr, 28, 2);
                setColor(cr, rgb255(240, 90, 110));
                cairo_set_line_width(cr, 6);
                cairo_stroke(cr);
            }
            cairo_arc(cr, 20, 23, 15, 0, 2 * M_PI);
            verticalGradient(cr, 8, lighten(medals[i], 0.35), 38, medals[i]);
            cairo_fill_preserve(cr);
            setColor(cr, pal::white);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            if (i > 0) text(cr, std::to_string(i), 16, 20, 23, pal::white, 1.5, darken(medals[i], 0.4));
            out.png("Images/highscore/top" + std::to_string(i) + ".png", p);
        }
        {
            // Friends' score strip: the left 201 columns carry the rounded left end, the rest stretch.
            Pic p(220, 210);
            cairo_t* cr = p.cr();
            // The shape runs to x = 262, past the picture's 220 columns, so its right end is cut
            // away and the columns on that side are alike. The gradient changes only downwards,
            // which lets them stretch.
            roundRect(cr, 2, 2, 260, 206, 24);
            verticalGradient(cr, 0, rgb255(110, 180, 240), 210, rgb255(70, 130, 210), 0.95);
            cairo_fill_preserve(cr);
            setColor(cr, pal::white);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            cairo_rectangle(cr, 0, 44, 220, 2);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
            cairo_fill(cr);
            out.png("Images/highscore/topBG.png", p);
        }
        {
            Pic p(80, 80);
            cairo_t* cr = p.cr();
            roundRect(cr, 4, 4, 72, 72, 14);
            roundRect(cr, 11, 11, 58, 58, 6);  // the portrait (62 wide, behind) shows through
            // Even-odd filling turns the inner 58-wide rectangle into a hole, so the frame
            // overlaps a portrait of 62 by 2 on each side.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            verticalGradient(cr, 4, rgb255(255, 220, 110), 76, rgb255(240, 160, 40));
            cairo_fill(cr);
            roundRect(cr, 4, 4, 72, 72, 14);
            setColor(cr, pal::white);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            out.png("Images/highscore/touxiangBG.png", p);
        }
        {
            Pic p(62, 62);
            cairo_t* cr = p.cr();
            verticalGradient(cr, 0, rgb255(190, 225, 250), 62, rgb255(140, 190, 235));
            // Paints the whole picture, leaving nothing see-through, because the file is a JPEG
            // and that format has no transparency.
            cairo_paint(cr);
            personIcon(cr, 31, 30, 48, pal::white);
            out.jpg("Images/highscore/touxiang_default.jpg", p);
        }
        for (int on = 0; on < 2; ++on) {
            Pic p(110, 52);
            cairo_t* cr = p.cr();
            roundRect(cr, 2, 4, 106, 44, 22);
            setColor(cr, on ? rgb255(100, 200, 90) : rgb255(170, 176, 190));
            cairo_fill_preserve(cr);
            setColor(cr, pal::white);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            // The knob and the label change sides: on puts the knob at 84 and the text at 38, off
            // puts them at 26 and 72. The knob's radius of 18 fits in the track, which is 44 high.
            double knob = on ? 84 : 26;
            text(cr, on ? "ON" : "OFF", 16, on ? 38 : 72, 26, pal::white);
            cairo_arc(cr, knob, 26, 18, 0, 2 * M_PI);
            verticalGradient(cr, 8, pal::white, 44, rgb255(220, 226, 236));
            cairo_fill_preserve(cr);
            setColor(cr, rgb255(150, 160, 180));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            out.png(on ? "Images/slidemenu/btn-on.png" : "Images/slidemenu/btn-off.png", p);
        }
        {
            Pic p(34, 34);
            cairo_arc(p.cr(), 17, 17, 14.5, 0, 2 * M_PI);
            verticalGradient(p.cr(), 2, rgb255(255, 110, 110), 32, rgb255(220, 40, 60));
            cairo_fill_preserve(p.cr());
            setColor(p.cr(), pal::white);
            cairo_set_line_width(p.cr(), 2.5);
            cairo_stroke(p.cr());
            out.png("Images/uibg/postcard/tip.png", p);
        }
        {
            // Head strip; its last rows are a soft see-through shadow over the list below.
            Pic p(26, 90);
            // 84 solid rows and 6 shadow rows make up the height of 90. Nothing varies from left
            // to right, so the strip can be widened without a visible change.
            cairo_rectangle(p.cr(), 0, 0, 26, 84);
            verticalGradient(p.cr(), 0, rgb255(255, 170, 80), 84, rgb255(240, 120, 50));
            cairo_fill(p.cr());
            cairo_rectangle(p.cr(), 0, 84, 26, 6);
            verticalGradient(p.cr(), 84, rgb255(160, 70, 20), 90, rgb255(160, 70, 20), 0.35);
            cairo_fill(p.cr());
            cairo_rectangle(p.cr(), 0, 0, 26, 30);
            cairo_set_source_rgba(p.cr(), 1, 1, 1, 0.15);
            cairo_fill(p.cr());
            out.png("Images/uibg/postcard/postcardtop.png", p);
        }
    });
}

}  // namespace

// Only queues work; nothing is drawn until a job is run with an Output. The jobs write different
// paths and share no drawing state, so their order does not affect the pictures.
void uiJobs(std::vector<Job>& jobs) {
    toolJobs(jobs);
    topJobs(jobs);
    mapUiJobs(jobs);
    dialogJobs(jobs);
    socialJobs(jobs);
}

}  // namespace assetgen
