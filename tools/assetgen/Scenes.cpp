// Full-screen pictures: the cover, the loading backdrop, the five board backgrounds by world, the
// 24 map tiles with the painted path through every level, 21 postcards and the nine handbook pages.
#include "Jobs.h"
#include "screens/MapPoints.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

namespace assetgen {

namespace {

// Paints full-screen JPEG pictures with cairo and queues the work as jobs. sceneJobs fills the
// list with closures; each one, when run, draws into its own Pic and hands it to Output. A World
// value selects colours and decorations, and its numeric order also serves as an index and a seed
// offset, so the enumerators must keep their order. Scattered details come from Rng objects with
// fixed or derived seeds, which lets separate jobs arrive at the same layout. The map tiles are
// windows onto one large drawing: each tile redraws the shared path and decoration list shifted to
// its own place.
enum World { Ocean, Grassland, Spring, Desert, Paradise };

struct Theme {
    Rgb skyTop, skyBottom, ground, accent;
};

Theme theme(World w) {
    switch (w) {
        case Ocean:
            return {rgb255(126, 206, 244), rgb255(70, 150, 214), rgb255(240, 222, 170),
                    rgb255(255, 255, 255)};
        case Grassland:
            return {rgb255(250, 240, 214), rgb255(170, 222, 130), rgb255(110, 190, 90), rgb255(255, 220, 90)};
        case Spring:
            return {rgb255(255, 236, 170), rgb255(255, 206, 200), rgb255(150, 210, 120),
                    rgb255(255, 150, 190)};
        case Desert:
            return {rgb255(255, 206, 130), rgb255(238, 150, 90), rgb255(230, 180, 110), rgb255(120, 180, 90)};
        case Paradise:
            return {rgb255(250, 196, 220), rgb255(196, 170, 245), rgb255(255, 240, 250),
                    rgb255(255, 255, 255)};
    }
    // Reached only with a value outside the enum, since each of the five worlds returns above.
    return {};
}

// --- decorations, drawn upright around (0, 0) in a y-down frame ---

void fish(cairo_t* cr, double s, Rgb c) {
    cairo_save(cr);
    cairo_scale(cr, s, s);
    // The fish is drawn at unit size, nose at x = -1 and tail tips at x = 1.2, so it looks to the
    // left and s stretches it.
    cairo_move_to(cr, -1, 0);
    cairo_curve_to(cr, -0.5, -0.6, 0.5, -0.6, 0.8, 0);
    cairo_curve_to(cr, 0.5, 0.6, -0.5, 0.6, -1, 0);
    // The tail is a second subpath that overlaps the body from 0.7 to 0.8. Both run the same way
    // round and share one fill, so the translucent colour does not double where they meet.
    cairo_move_to(cr, 0.7, 0);
    cairo_line_to(cr, 1.2, -0.4);
    cairo_line_to(cr, 1.2, 0.4);
    cairo_close_path(cr);
    setColor(cr, c, 0.8);
    cairo_fill(cr);
    cairo_arc(cr, -0.55, -0.1, 0.1, 0, 2 * M_PI);
    setColor(cr, pal::white);
    cairo_fill(cr);
    cairo_restore(cr);
}

void bubble(cairo_t* cr, double r) {
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    // Keeps the circle as the current path, so that the stroke below can draw the rim on it.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, std::max(1.0, r * 0.15));
    cairo_stroke(cr);
    cairo_arc(cr, -r * 0.35, -r * 0.35, r * 0.2, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
}

void tuft(cairo_t* cr, double s, Rgb c) {
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, i * s * 0.18 - s * 0.08, 0);
        // Blades fan out: roots lie 0.18 s apart, tips 0.38 s apart. The middle blade is 0.8 s
        // tall and the outermost two 0.56 s.
        cairo_curve_to(cr, i * s * 0.3, -s * 0.5, i * s * 0.3, -s * 0.5, i * s * 0.38,
                       -s * (0.8 - std::abs(i) * 0.12));
        cairo_curve_to(cr, i * s * 0.2, -s * 0.4, i * s * 0.2, -s * 0.4, i * s * 0.18 + s * 0.08, 0);
        cairo_close_path(cr);
    }
    setColor(cr, c, 0.85);
    cairo_fill(cr);
}

// The origin is the centre of the blossom, with the stem hanging below it to 1.2 s. The tuft and
// the cactus instead stand on y = 0. The stem comes first so that the petals cover its top.
void flower(cairo_t* cr, double s, Rgb petal) {
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, s * 1.2);
    setColor(cr, rgb255(90, 170, 80));
    cairo_set_line_width(cr, std::max(1.5, s * 0.15));
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        double a = i * 2 * M_PI / 5;
        cairo_arc(cr, std::cos(a) * s * 0.45, std::sin(a) * s * 0.45, s * 0.35, 0, 2 * M_PI);
        setColor(cr, petal);
        cairo_fill(cr);
    }
    cairo_arc(cr, 0, 0, s * 0.28, 0, 2 * M_PI);
    setColor(cr, rgb255(255, 210, 60));
    cairo_fill(cr);
}

void tree(cairo_t* cr, double s, Rgb crown) {
    roundRect(cr, -s * 0.1, -s * 0.2, s * 0.2, s * 0.7, s * 0.08);
    setColor(cr, rgb255(150, 100, 70));
    cairo_fill(cr);
    // Only the first entry spells out std::tuple: the list takes its element type from that one,
    // and the bare braces after it are converted.
    for (auto [x, y, r] : {std::tuple{0.0, -0.55, 0.45}, {-0.35, -0.3, 0.32}, {0.35, -0.3, 0.32}}) {
        cairo_arc(cr, x * s, y * s, r * s, 0, 2 * M_PI);
        setColor(cr, crown);
        cairo_fill(cr);
    }
    cairo_arc(cr, -0.12 * s, -0.7 * s, 0.14 * s, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
}

void cactus(cairo_t* cr, double s) {
    Rgb c = rgb255(96, 170, 90);
    roundRect(cr, -s * 0.14, -s, s * 0.28, s, s * 0.14);
    roundRect(cr, -s * 0.5, -s * 0.7, s * 0.22, s * 0.45, s * 0.11);
    roundRect(cr, s * 0.28, -s * 0.8, s * 0.22, s * 0.4, s * 0.11);
    // The two bars join the arms to the trunk and reach into both. The left one runs from -0.4 s
    // to -0.1 s, past the arm's inner side at -0.28 s and the trunk's side at -0.14 s.
    cairo_rectangle(cr, -s * 0.4, -s * 0.35, s * 0.3, s * 0.14);
    cairo_rectangle(cr, s * 0.1, -s * 0.5, s * 0.3, s * 0.14);
    setColor(cr, c);
    cairo_fill(cr);
}

void pyramid(cairo_t* cr, double s) {
    cairo_move_to(cr, -s, 0);
    cairo_line_to(cr, 0, -s * 0.8);
    cairo_line_to(cr, s, 0);
    cairo_close_path(cr);
    setColor(cr, rgb255(235, 190, 110));
    cairo_fill(cr);
    // The shaded face is laid over the right part of the finished triangle, from the tip down to
    // the base between 0.2 s and s.
    cairo_move_to(cr, 0, -s * 0.8);
    cairo_line_to(cr, s, 0);
    cairo_line_to(cr, s * 0.2, 0);
    cairo_close_path(cr);
    setColor(cr, rgb255(205, 150, 80));
    cairo_fill(cr);
}

void cloud(cairo_t* cr, double s, double alpha) {
    for (auto [x, y, r] :
         {std::tuple{-0.5, 0.0, 0.35}, {0.0, -0.18, 0.45}, {0.5, 0.0, 0.35}, {0.0, 0.1, 0.35}}) {
        // Without a new subpath, cairo would draw a line from the end of the last circle to the
        // start of this one. All four circles go into one fill, so overlaps are no whiter than the
        // rest.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x * s, y * s, r * s, 0, 2 * M_PI);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

void sparkle(cairo_t* cr, double s, Rgb c) {
    star(cr, 0, 0, s, s * 0.3, 4);
    setColor(cr, c, 0.85);
    cairo_fill(cr);
}

// Takes one roll from the caller's rng and uses it to choose among the world's motifs. With pick
// from 0 to 3, a test for pick < 2 gives that motif half of the cases. Colours and line width are
// left changed; callers wrap the call in save and restore.
void decoration(cairo_t* cr, World w, Rng& rng, double s) {
    int pick = int(rng.unit() * 4);
    switch (w) {
        case Ocean:
            if (pick < 2) bubble(cr, s * 0.35);
            else fish(cr, s * 0.45, pick == 2 ? rgb255(255, 170, 80) : rgb255(255, 120, 140));
            break;
        case Grassland:
            if (pick < 2) tuft(cr, s * 0.8, rgb255(90, 170, 70));
            else flower(cr, s * 0.35, pick == 2 ? rgb255(255, 255, 255) : rgb255(255, 150, 180));
            break;
        case Spring:
            if (pick == 0) tree(cr, s * 0.9, rgb255(255, 170, 200));
            else if (pick == 1) tree(cr, s * 0.8, rgb255(140, 205, 110));
            else flower(cr, s * 0.3, rgb255(255, 190, 220));
            break;
        case Desert:
            if (pick == 0) cactus(cr, s * 0.8);
            else if (pick == 1) pyramid(cr, s * 0.8);
            else sparkle(cr, s * 0.18, rgb255(255, 240, 200));
            break;
        case Paradise:
            if (pick < 2) cloud(cr, s * 0.7, 0.75);
            else sparkle(cr, s * 0.25, rgb255(255, 250, 200));
            break;
    }
}

// --- the map ---

constexpr double kMapWidth = 768, kMapHeight = 12032, kTileW = 512, kTileH = 1024;

// mapY counts upwards from the bottom of the map. A border value belongs to the upper world: 1990
// is already Grassland.
World worldAt(double mapY) {
    if (mapY < 1990) return Ocean;
    if (mapY < 3976) return Grassland;
    if (mapY < 6700) return Spring;
    if (mapY < 9050) return Desert;
    return Paradise;
}

// Ground colour blended smoothly across world borders so tiles join without seams.
Rgb groundAt(double mapY) {
    // These repeat the limits in worldAt and must change together with them, or the colour would
    // jump where the world changes.
    const double borders[4] = {1990, 3976, 6700, 9050};
    const Rgb grounds[5] = {rgb255(130, 205, 240), rgb255(172, 222, 128), rgb255(248, 200, 210),
                            rgb255(246, 206, 140), rgb255(214, 196, 246)};
    int w = worldAt(mapY);
    Rgb c = grounds[w];
    for (int i = 0; i < 4; ++i) {
        double d = mapY - borders[i];
        // Blends over 200 units on either side of a border. At mapY 2090, d is 100 and t is 300 /
        // 400 = 0.75. The borders lie at least 1986 apart, so no more than one blend applies.
        if (std::abs(d) < 200) {
            double t = (d + 200) / 400;
            c = mix(grounds[i], grounds[i + 1], t);
        }
    }
    // A slow wave of light so long stretches do not look flat.
    return lighten(c, 0.06 + 0.06 * std::sin(mapY / 380.0));
}

struct Point {
    double x, y;
};

// The road's points in map coordinates, from bottom to top. The 77 added to x is the same shift
// that mapTile gives the steps under the level buttons, so road and steps stay aligned.
std::vector<Point> pathPoints() {
    std::vector<Point> pts;
    // An extra point below the map's bottom edge, so the road comes in from outside the picture
    // instead of starting at the first level.
    pts.push_back({maprules::kLevelPoints[0][0] + 77.0, -60});
    for (const auto& p : maprules::kLevelPoints) pts.push_back({p[0] + 77.0, double(p[1])});
    // Index 99 is taken as the last level, so kLevelPoints needs at least 100 entries. Two extra
    // points carry the road on past it, the second one 200 above the map's height.
    pts.push_back({maprules::kLevelPoints[99][0] + 77.0 + 60, maprules::kLevelPoints[99][1] + 400.0});
    pts.push_back({384, kMapHeight + 200});
    return pts;
}

// A Catmull-Rom curve through every level point, as Bézier segments.
void tracePath(cairo_t* cr, const std::vector<Point>& p) {
    cairo_new_path(cr);
    // Reads the first point unconditionally, so the list must not be empty.
    cairo_move_to(cr, p[0].x, p[0].y);
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        // At either end the missing neighbour is replaced by the end point itself.
        Point p0 = p[i == 0 ? 0 : i - 1], p1 = p[i], p2 = p[i + 1], p3 = p[i + 2 < p.size() ? i + 2 : i + 1];
        // Each control point lies a sixth of the distance between the neighbours away from its
        // end. For x values 0, 60, 120, 240 the middle segment gets 60 + 120 / 6 = 80 and 120 -
        // 180 / 6 = 90. Adjoining segments share the direction at their common point, so the road
        // has no corners.
        cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                       p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
    }
}

// Measures to the straight lines between the points, not to the curve that tracePath draws, so the
// result is approximate in bends. With fewer than two points it returns 1e9.
double distanceToPath(const std::vector<Point>& p, double x, double y) {
    double best = 1e9;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        double dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y;
        double len2 = dx * dx + dy * dy;
        // t is the nearest place along the segment, held to its ends; a segment of zero length
        // uses 0 to avoid dividing by zero. From (0, 0) to (100, 0), the point (130, 40) gives
        // 1.3, held to 1, and a distance of 50.
        double t = len2 > 0 ? std::clamp(((x - p[i].x) * dx + (y - p[i].y) * dy) / len2, 0.0, 1.0) : 0;
        double ex = p[i].x + t * dx - x, ey = p[i].y + t * dy - y;
        best = std::min(best, std::sqrt(ex * ex + ey * ey));
    }
    return best;
}

// One decoration in map coordinates. It carries its own seed so that it comes out the same on each
// tile it touches.
struct Deco {
    double x, y, size;
    uint32_t seed;
};

std::vector<Deco> mapDecorations(const std::vector<Point>& path) {
    std::vector<Deco> decos;
    // The fixed seed matters: each map job builds this list for itself, and the lists must agree
    // for decorations to match across tile borders.
    Rng rng(77);
    for (double y = 40; y < kMapHeight; y += 110)
        for (double x = 30; x < kMapWidth + 200; x += 110) {
            // The braces are evaluated left to right, which fixes the order of the rolls. They
            // happen before the distance test, so a dropped decoration does not shift the ones
            // after it.
            Deco d{x + rng.range(-30, 30), y + rng.range(-30, 30), rng.range(40, 70), rng.next()};
            // Distance is taken from the road's middle. The road's edge is 23 away, which leaves
            // 39 for the decoration's own extent.
            if (distanceToPath(path, d.x, d.y) > 62) decos.push_back(d);
        }
    return decos;
}

// Draws row k, counted from the bottom, and column c. Path and decorations cover the whole map;
// the tile's surface cuts off what lies outside.
void mapTile(Output& out, int k, int c, const std::vector<Point>& path, const std::vector<Deco>& decos) {
    Pic pic{int(kTileW), int(kTileH)};
    cairo_t* cr = pic.cr();
    double y0 = kTileH * k, x0 = kTileW * c;
    // Map coordinates: x to the right, y up from the map's bottom.
    cairo_translate(cr, -x0, y0 + kTileH);
    // With the shift above, this sends map y to y0 + 1024 - y on the picture. For k = 1, y = 1024
    // lands on the bottom edge and y = 2048 on the top.
    cairo_scale(cr, 1, -1);
    for (int row = 0; row < int(kTileH); row += 4) {
        cairo_rectangle(cr, x0, y0 + row, kTileW, 4);
        // Colours each strip by its middle. The colour depends on map y alone, so the left and
        // right tiles of a row match.
        setColor(cr, groundAt(y0 + row + 2));
        cairo_fill(cr);
    }
    for (const Deco& d : decos) {
        // The 90 margin is larger than the biggest decoration size, 70, so one that crosses a tile
        // border is drawn on both sides of it.
        if (d.x < x0 - 90 || d.x > x0 + kTileW + 90 || d.y < y0 - 90 || d.y > y0 + kTileH + 90) continue;
        Rng rng(d.seed);
        cairo_save(cr);
        cairo_translate(cr, d.x, d.y);
        // Turns y down again, because the decorations are drawn for a y-down frame and would stand
        // on their heads here.
        cairo_scale(cr, 1, -1);
        decoration(cr, worldAt(d.y), rng, d.size);
        cairo_restore(cr);
    }
    // The path: a soft shadow, a cream road, a darker edge and a dotted middle line.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    tracePath(cr, path);
    cairo_save(cr);
    cairo_translate(cr, 0, -5);
    cairo_set_source_rgba(cr, 0.1, 0.2, 0.3, 0.18);
    cairo_set_line_width(cr, 50);
    cairo_stroke(cr);
    cairo_restore(cr);
    // cairo_stroke clears the path, so it is traced afresh for each layer.
    tracePath(cr, path);
    setColor(cr, rgb255(214, 168, 112));
    cairo_set_line_width(cr, 46);
    cairo_stroke(cr);
    tracePath(cr, path);
    setColor(cr, rgb255(255, 242, 210));
    // Eight narrower than the stroke beneath, which leaves 4 units of the darker edge showing on
    // each side.
    cairo_set_line_width(cr, 38);
    cairo_stroke(cr);
    tracePath(cr, path);
    // Dashes of almost no length, with round caps and a width of 8, come out as dots about 22
    // units apart.
    double dash[2] = {0.1, 22};
    cairo_set_dash(cr, dash, 2, 0);
    setColor(cr, rgb255(240, 200, 140));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // A soft round step under every level button.
    for (const auto& p : maprules::kLevelPoints) {
        double x = p[0] + 77.0, y = p[1];
        if (x < x0 - 60 || x > x0 + kTileW + 60 || y < y0 - 60 || y > y0 + kTileH + 60) continue;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1, 0.55);
        cairo_arc(cr, 0, 0, 34, 0, 2 * M_PI);
        // Undoes the squash before filling. The path keeps its flattened shape, 34 by 18.7 in
        // radius, since cairo transforms points as they are added.
        cairo_restore(cr);
        setColor(cr, rgb255(226, 186, 130));
        cairo_fill(cr);
    }
    // Numbers run left to right, then upwards: row 0 gives 1 and 2, row 11 gives 23 and 24.
    int index = 2 * k + c + 1;
    out.jpg("Images/uibg/bg_" + std::to_string(index) + ".jpg", pic, 88);
}

// --- board backgrounds and other full-screen pictures ---

void skyAndScenery(cairo_t* cr, int w, int h, World world, uint32_t seed, double calm) {
    Theme t = theme(world);
    verticalGradient(cr, 0, t.skyTop, h, t.skyBottom);
    cairo_paint(cr);
    Rng rng(seed);
    // Soft round light spots.
    for (int i = 0; i < 14; ++i) {
        cairo_arc(cr, rng.range(0, w), rng.range(0, h), rng.range(40, 140), 0, 2 * M_PI);
        // calm changes only the strength of these spots: 1.0 gives an opacity of 0.10, 0.3 gives
        // 0.065.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.05 + 0.05 * calm);
        cairo_fill(cr);
    }
    // Rolling ground along the bottom.
    for (int layer = 0; layer < 2; ++layer) {
        // The paler layer starts at 84 % of the height, the nearer one at 90 %, and is painted
        // over it. On a picture 1024 high that is about 860 and 922, each waving by 18.
        double base = h * (0.84 + 0.06 * layer);
        cairo_move_to(cr, 0, h);
        for (int x = 0; x <= w; x += 8)
            cairo_line_to(cr, x, base + 18 * std::sin(x / (90.0 + 40 * layer) + seed + layer));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        setColor(cr, layer == 0 ? lighten(t.ground, 0.25) : t.ground, world == Ocean ? 0.9 : 1.0);
        cairo_fill(cr);
    }
    // A few decorations near the edges, away from the middle of the screen.
    for (int i = 0; i < 12; ++i) {
        bool left = i % 2 == 0;
        // Sides alternate, each within the outer 18 % of the width: at 614 wide, x stays between
        // 10 and about 110, or between about 503 and 604.
        double x = left ? rng.range(10, w * 0.18) : rng.range(w * 0.82, w - 10);
        double y = rng.range(h * 0.12, h * 0.95);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // The size is rolled before decoration runs and makes its own roll, so both come from the
        // same stream in that order.
        decoration(cr, world, rng, rng.range(36, 60));
        cairo_restore(cr);
    }
}

void boardBackground(Output& out, const std::string& name, World world) {
    Pic p(614, 1024);
    skyAndScenery(p.cr(), 614, 1024, world, 11 + world, 1.0);
    out.jpg("Images/gamebg/" + name + ".jpg", p, 88);
}

// The title: "Glim" with every letter on a glossy dot of a piece colour.
void title(cairo_t* cr, double cx, double cy, double size) {
    const char* letters[4] = {"G", "l", "i", "m"};
    // Piece colour ids count from 1, hence the - 1 when they index pieceColours().
    const int tints[4] = {5, 2, 3, 7};
    double step = size * 0.95;
    for (int i = 0; i < 4; ++i) {
        // Centres lie at -1.5, -0.5, 0.5 and 1.5 steps from cx. At size 120 a step is 114. Even
        // letters sit 9.6 lower and odd ones 9.6 higher.
        double x = cx + (i - 1.5) * step, y = cy + (i % 2 ? -size * 0.08 : size * 0.08);
        glossBall(cr, x, y, size * 0.5, pieceColours()[tints[i] - 1].tint);
        text(cr, letters[i], size * 0.62, x, y, pal::white, size * 0.05, pal::ink);
    }
}

void cover(Output& out) {
    Pic p(768, 1136);
    cairo_t* cr = p.cr();
    skyAndScenery(cr, 768, 1136, Grassland, 3, 0.5);
    Rng rng(5);
    for (int i = 0; i < 18; ++i) {
        double x = rng.range(90, 680), y = rng.range(420, 760);
        // Relies on pieceColours() holding at least ten entries.
        const auto& c = pieceColours()[rng.next() % 10];
        glossBall(cr, x, y, rng.range(14, 26), c.tint);
    }
    cairo_save(cr);
    roundRect(cr, 110, 170, 548, 220, 60);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
    cairo_restore(cr);
    title(cr, 384, 260, 120);
    text(cr, "Link the dots!", 38, 384, 360, pal::navy);
    out.jpg("Images/gamebg/cover.jpg", p, 90);
}

void loadingBack(Output& out) {
    Pic p(768, 1136);
    cairo_t* cr = p.cr();
    skyAndScenery(cr, 768, 1136, Ocean, 9, 0.5);
    title(cr, 384, 360, 90);
    out.jpg("Effects/loading_output/loading-back.jpg", p, 90);
}

void postcard(Output& out, int n) {
    Pic p(480, 360);
    cairo_t* cr = p.cr();
    // Cards 1 to 15 go three to a world: 1 to 3 Ocean, 4 to 6 Grassland, up to 13 to 15 Paradise.
    World world = World(((n - 1) / 3) % 5);
    // Later cards take one world each, from 16 Ocean to 20 Paradise; 21 wraps round to Ocean.
    if (n > 15) world = World((n - 16) % 5);
    bool night = n == 15 || n == 19;
    skyAndScenery(cr, 480, 360, world, 100 + n, 0.3);
    if (night) {
        // The night veil goes over the scenery but before the moon and the motifs, which therefore
        // keep their full brightness.
        cairo_rectangle(cr, 0, 0, 480, 360);
        cairo_set_source_rgba(cr, 0.1, 0.1, 0.35, 0.45);
        cairo_fill(cr);
    }
    Rng rng(n * 13);
    // A sun or moon and one big motif per card.
    cairo_arc(cr, rng.range(60, 420), rng.range(50, 110), night ? 26 : 34, 0, 2 * M_PI);
    setColor(cr, night ? rgb255(255, 250, 220) : rgb255(255, 236, 150), 0.95);
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        cairo_save(cr);
        // Five slots 90 apart, from x = 60 to 420, each moved by up to 20 so the row looks loose.
        cairo_translate(cr, 60 + i * 90 + rng.range(-20, 20), 250 + rng.range(-30, 20));
        decoration(cr, world, rng, rng.range(60, 110));
        cairo_restore(cr);
    }
    if (n == 21) title(cr, 240, 170, 70);
    // A white card border. The game writes the card's name beside the picture, where it can be
    // read at the size the card is shown (a caption drawn here shrinks to a few pixels in the list).
    cairo_rectangle(cr, 0, 0, 480, 360);
    cairo_rectangle(cr, 12, 12, 456, 336);
    // With even-odd, the area inside both rectangles stays unpainted, leaving a frame 12 wide.
    // Both run the same way round, so the default winding rule would paint the whole card white.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColor(cr, pal::white);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    out.jpg("Images/uibg/postcard/postcard-" + std::to_string(n) + ".jpg", p, 90);
}

void smallTextures(Output& out) {
    {
        // Slide-out menu background (insets 10): a 3-pixel light edge round a uniform middle.
        Pic p(36, 36);
        setColor(p.cr(), rgb255(84, 146, 220));
        cairo_paint(p.cr());
        cairo_rectangle(p.cr(), 0, 0, 36, 36);
        cairo_rectangle(p.cr(), 3, 3, 30, 30);
        cairo_set_fill_rule(p.cr(), CAIRO_FILL_RULE_EVEN_ODD);
        setColor(p.cr(), rgb255(170, 210, 250));
        cairo_fill(p.cr());
        out.jpg("Images/slidemenu/BG.jpg", p, 95);
    }
    {
        // Achievements backdrop (insets 10): paper with a warm 6-pixel edge.
        Pic p(64, 64);
        setColor(p.cr(), rgb255(255, 246, 228));
        cairo_paint(p.cr());
        cairo_rectangle(p.cr(), 0, 0, 64, 64);
        cairo_rectangle(p.cr(), 6, 6, 52, 52);
        cairo_set_fill_rule(p.cr(), CAIRO_FILL_RULE_EVEN_ODD);
        setColor(p.cr(), rgb255(240, 150, 70));
        cairo_fill(p.cr());
        out.jpg("Images/uibg/postcard/postcard_back.jpg", p, 95);
    }
}

}  // namespace

// Declared outside the unnamed namespace, because it must link to a definition elsewhere in
// assetgen.
void handbookPages(std::vector<Job>& jobs);

// Only queues the work; nothing is drawn until a job is called with an Output. The closures
// capture at most their part number, by value, so they share no state through captures.
void sceneJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Output& out) {
        boardBackground(out, "blue", Ocean);
        boardBackground(out, "beige", Grassland);
        boardBackground(out, "gold", Spring);
    });
    jobs.push_back([](Output& out) {
        boardBackground(out, "orangered", Desert);
        boardBackground(out, "rosered", Paradise);
        smallTextures(out);
    });
    jobs.push_back([](Output& out) {
        cover(out);
        loadingBack(out);
    });
    // Each job paints three rows of two tiles: part 0 makes tiles 1 to 6, part 3 makes 19 to 24.
    // Twelve rows reach 12288, enough to cover the map's height of 12032.
    for (int part = 0; part < 4; ++part)
        jobs.push_back([part](Output& out) {
            std::vector<Point> path = pathPoints();
            std::vector<Deco> decos = mapDecorations(path);
            for (int k = part * 3; k < part * 3 + 3; ++k)
                for (int c = 0; c < 2; ++c) mapTile(out, k, c, path, decos);
        });
    for (int part = 0; part < 3; ++part)
        jobs.push_back([part](Output& out) {
            // Seven cards per job: 1 to 7, 8 to 14 and 15 to 21.
            for (int n = part * 7 + 1; n <= part * 7 + 7; ++n) postcard(out, n);
        });
    handbookPages(jobs);
}

}  // namespace assetgen
