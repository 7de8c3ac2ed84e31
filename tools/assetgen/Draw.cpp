// Drawing helpers: colours, pictures, rounded shapes, glossy dots, button faces and font text.
// Text goes through FreeType with the same TTF the game ships, so pictures and labels match.
#include "Draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {
// Set by loadFont and released by unloadFont. The cairo font is built on the FreeType face, which
// in turn belongs to the library, so they must be released in the reverse order. A null g_font
// makes useFont pick the fallback.
FT_Library g_ft = nullptr;
FT_Face g_face = nullptr;
cairo_font_face_t* g_font = nullptr;
}  // namespace

Rgb rgb255(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// Linear blend: 0 gives a and 1 gives b. The amount is not clamped, so values outside that range
// can push a channel beyond 0 to 1. Lighten and darken build on this; lightening 0.5 by 0.4 gives
// 0.7.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb lighten(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darken(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }

// The context is created from the surface, so surface_ has to be declared before cr_ in the class:
// members are initialised in the order of declaration, not in the order written here.
Pic::Pic(int w, int h)
    : w_(w),
      h_(h),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
      cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Pic::~Pic() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side, as larger corners would cross each other. The
    // arcs then run clockwise from the top right, and cairo adds the straight sides between them.
    // Only the path is built; the caller fills or strokes it.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up and alternates between outer and inner radius at half steps. With 5
        // points there are 10 corners, 36 degrees apart. The division sits inside the loop, so a
        // count of 0 never reaches it.
        double a = -M_PI / 2 + rotation + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    // Starts at the bottom tip, goes up the left lobe to the notch and comes down the right one in
    // mirror image. The shape spans 0.42 of s above and below cy, so its height is 0.84 of s.
    cairo_move_to(cr, cx, cy + 0.42 * s);
    cairo_curve_to(cr, cx - 0.55 * s, cy + 0.05 * s, cx - 0.55 * s, cy - 0.42 * s, cx - 0.25 * s,
                   cy - 0.42 * s);
    cairo_curve_to(cr, cx - 0.1 * s, cy - 0.42 * s, cx, cy - 0.32 * s, cx, cy - 0.22 * s);
    cairo_curve_to(cr, cx, cy - 0.32 * s, cx + 0.1 * s, cy - 0.42 * s, cx + 0.25 * s, cy - 0.42 * s);
    cairo_curve_to(cr, cx + 0.55 * s, cy - 0.42 * s, cx + 0.55 * s, cy + 0.05 * s, cx, cy + 0.42 * s);
    cairo_close_path(cr);
}

void verticalGradient(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    // The context keeps its own reference to the pattern, so it can be released here and still be
    // used by the caller's next fill.
    cairo_pattern_destroy(p);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // The scale is undone before the caller strokes, so the outline has an even width all round.
    // The path survives the restore. Neither radius may be 0, since cairo treats a scale that
    // cannot be inverted as an error.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void radialGradient(cairo_t* cr, double fx, double fy, double fr, double cx, double cy, double r, Rgb inner,
                    Rgb outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(fx, fy, fr, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(p, 0, inner.r, inner.g, inner.b);
    cairo_pattern_add_color_stop_rgb(p, 1, outer.r, outer.g, outer.b);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void glossBall(cairo_t* cr, double cx, double cy, double r, Rgb tint) {
    // Body with a gentle radial shade toward the lower right.
    cairo_pattern_t* body = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r);
    Rgb hi = lighten(tint, 0.35), lo = darken(tint, 0.12);
    cairo_pattern_add_color_stop_rgb(body, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(body, 0.55, tint.r, tint.g, tint.b);
    cairo_pattern_add_color_stop_rgb(body, 1, lo.r, lo.g, lo.b);
    cairo_arc(cr, cx, cy, r - 1, 0, 2 * M_PI);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    // Rim: darker tint so the palest colours still read against light boards.
    setColor(cr, darken(tint, 0.32), 0.9);
    // The rim is at least 1.5 wide so that it shows on small dots. A radius of 13 would give 1.17
    // and gets 1.5. The body is drawn at r - 1 to leave room for the outer half of this line.
    cairo_set_line_width(cr, std::max(1.5, r * 0.09));
    cairo_stroke(cr);
    // Highlight: a soft white oval at the top left.
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.28, cy - r * 0.42);
    cairo_scale(cr, 1.0, 0.62);
    cairo_pattern_t* gloss = cairo_pattern_create_radial(0, 0, 0, 0, 0, r * 0.45);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
    cairo_arc(cr, 0, 0, r * 0.45, 0, 2 * M_PI);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
    // A small sparkle.
    cairo_arc(cr, cx - r * 0.42, cy - r * 0.45, r * 0.09, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
}

void buttonFace(cairo_t* cr, double x, double y, double w, double h, double r, Rgb face) {
    // The lip is the dark strip showing below the face, 8% of the height but at least 3: a height
    // of 100 gives 8, and 30 gives 3 instead of 2.4. Both shapes are shortened by it, so the whole
    // button still fits in h.
    double lip = std::max(3.0, h * 0.08);
    roundRect(cr, x, y + lip, w, h - lip, r);
    setColor(cr, darken(face, 0.28));
    cairo_fill(cr);
    roundRect(cr, x, y, w, h - lip, r);
    verticalGradient(cr, y, lighten(face, 0.18), y + h - lip, face);
    cairo_fill_preserve(cr);
    setColor(cr, darken(face, 0.18), 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Sheen on the upper half.
    double inset = std::max(4.0, r * 0.35);
    roundRect(cr, x + inset, y + 3, w - 2 * inset, (h - lip) * 0.42, r * 0.7);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
    cairo_fill(cr);
}

void softShadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread) {
    // Three stacked layers, largest first, imitate a blur. Where they all overlap the darkness
    // adds up to about 20%, while the outermost rim has just 7%. Each layer also moves down, so
    // more shadow shows below than above.
    for (int i = 3; i >= 1; --i) {
        double s = spread * i / 3.0;
        roundRect(cr, x - s * 0.5, y + s * 0.3, w + s, h + s * 0.6, r + s * 0.5);
        cairo_set_source_rgba(cr, 0.1, 0.15, 0.3, 0.07);
        cairo_fill(cr);
    }
}

// Changes the font of the context and does not put it back, so the callers save and restore around
// it.
static void useFont(cairo_t* cr, double size) {
    if (g_font) cairo_set_font_face(cr, g_font);
    else cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& s, double size) {
    cairo_save(cr);
    useFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_restore(cr);
    // Uses the advance and not the inked width, so spaces at the ends count and the result agrees
    // with how text() aligns.
    return e.x_advance;
}

double fitText(cairo_t* cr, const std::string& s, double size, double maxWidth) {
    double w = textWidth(cr, s, size);
    // Shrinks in proportion and never enlarges: size 30 with a width of 200 and a limit of 150
    // gives 22.5.
    return w > maxWidth ? size * maxWidth / w : size;
}

void text(cairo_t* cr, const std::string& s, double size, double x, double y, Rgb fill, double outline,
          Rgb outlineColor, int align) {
    cairo_save(cr);
    useFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_text_extents_t cap;
    // Centring on a capital H, not on the string itself, gives labels of one size the same
    // baseline, whether or not they have letters that hang below it. With a bearing of -20 and a
    // height of 20, the baseline falls 10 below y.
    cairo_text_extents(cr, "H", &cap);
    double left = align == 0 ? x - e.x_advance / 2 : (align < 0 ? x : x - e.x_advance);
    double base = y - (cap.y_bearing + cap.height / 2);
    cairo_move_to(cr, left, base);
    cairo_text_path(cr, s.c_str());
    if (outline > 0) {
        setColor(cr, outlineColor);
        // Half of the stroke falls inside the letters and is covered by the fill afterwards, so
        // the width is doubled to leave the requested outline visible. Round joins avoid spikes at
        // sharp corners.
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Each number follows from the last, so the same seed repeats the same sequence. The state must
// never be 0, because shifts and exclusive-ors would keep it at 0 for good.
uint32_t Rng::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Keeps the upper 24 bits and divides by 2 to the 24th, giving values from 0 up to but not
// including 1.
double Rng::unit() { return (next() >> 8) / 16777216.0; }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * unit(); }

// A false result is not fatal, since text then uses the fallback font. If the face fails to load,
// the library stays open until unloadFont. Call unloadFont before loading again, or the old
// handles are lost.
bool loadFont(const std::string& ttfPath) {
    if (FT_Init_FreeType(&g_ft) != 0) return false;
    if (FT_New_Face(g_ft, ttfPath.c_str(), 0, &g_face) != 0) {
        std::fprintf(stderr, "assetgen: cannot load font %s, using a fallback\n", ttfPath.c_str());
        return false;
    }
    g_font = cairo_ft_font_face_create_for_ft_face(g_face, 0);
    return true;
}

// The null checks and resets make this harmless after a failed load or when called twice. Destroy
// pictures and contexts first, because resetting cairo's static data requires that no cairo
// objects are still in use.
void unloadFont() {
    if (g_font) cairo_font_face_destroy(g_font);
    g_font = nullptr;
    // cairo may still hold scaled fonts; reset its caches before the face goes away.
    cairo_debug_reset_static_data();
    if (g_face) FT_Done_Face(g_face);
    if (g_ft) FT_Done_FreeType(g_ft);
    g_face = nullptr;
    g_ft = nullptr;
}

}  // namespace assetgen
