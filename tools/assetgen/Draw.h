// Drawing helpers shared by every picture of the asset tree: colours, pictures, shapes and text.
// One soft, flat, rounded style: every shape goes through these so the whole game looks alike.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb rgb255(int r, int g, int b);
Rgb mix(Rgb a, Rgb b, double t);  // t = 0 gives a, 1 gives b
Rgb lighten(Rgb c, double t);
Rgb darken(Rgb c, double t);

// A picture being drawn: an ARGB surface and its context, freed on destruction.
class Pic {
public:
    Pic(int w, int h);
    ~Pic();
    Pic(const Pic&) = delete;
    Pic& operator=(const Pic&) = delete;
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int w() const { return w_; }
    int h() const { return h_; }

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
void heart(cairo_t* cr, double cx, double cy, double size);
// An ellipse path centred on (cx, cy) with radii rx and ry.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);

// A vertical linear gradient between two colours as the current source.
void verticalGradient(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom, double alpha = 1.0);
// A radial gradient as the current source: `inner` at the focus circle (fx, fy, fr), `outer` at the
// circle (cx, cy, r).
void radialGradient(cairo_t* cr, double fx, double fy, double fr, double cx, double cy, double r, Rgb inner,
                    Rgb outer);

// A glossy round dot: tinted body, darker rim, soft lower shade and a bright highlight.
void glossBall(cairo_t* cr, double cx, double cy, double r, Rgb tint);

// A rounded, raised button face of the given colour (darker lip below, light sheen on top).
void buttonFace(cairo_t* cr, double x, double y, double w, double h, double r, Rgb face);

// A soft panel: cream body, coloured rim; the shadow is a few offset translucent copies.
void softShadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread);

// Text in the game's rounded font. align: 0 centre, -1 left edge at x, 1 right edge at x.
// y is the vertical centre of the capital letters.
void text(cairo_t* cr, const std::string& s, double size, double x, double y, Rgb fill, double outline = 0,
          Rgb outlineColor = {}, int align = 0);
double textWidth(cairo_t* cr, const std::string& s, double size);
// Fits a single line into max width by shrinking the size; returns the size used.
double fitText(cairo_t* cr, const std::string& s, double size, double maxWidth);

// Deterministic noise for scattered decorations: the same seed always draws the same picture.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 1013904223u) {}
    uint32_t next();
    double unit();                       // [0, 1)
    double range(double lo, double hi);  // [lo, hi)

private:
    uint32_t state_;
};

// The game font, loaded once before any drawing (FreeType face of the copied TTF).
bool loadFont(const std::string& ttfPath);
void unloadFont();

}  // namespace assetgen
