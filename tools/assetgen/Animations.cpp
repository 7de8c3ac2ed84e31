// Every armature the game plays by name, grouped into the exports the game loads, and their
// frame pictures. Timings follow the game's waits (a hammer hits at 0.45 s, bursts end by 0.7 s).
#include "Animation.h"
#include "Jobs.h"

#include <cmath>
#include <cstdio>
#include <tuple>

namespace assetgen {

namespace {

// Builds a key from its frame number, with defaults for an unmoved, unturned, full-size, opaque
// pose. Key positions count y upward and positive rotation turns clockwise, while the cairo code
// in the pictures below counts y downward, so a sign that is right in one is reversed in the
// other. The frameName field stays at its default here, and the scissors set it by hand.
Key key(int f, double x = 0, double y = 0, double rot = 0, double sx = 1, double sy = 1, double op = 255) {
    Key k;
    k.frame = f;
    k.x = x;
    k.y = y;
    k.rotation = rot;
    k.scaleX = sx;
    k.scaleY = sy;
    k.opacity = op;
    return k;
}

// Uniform scaling, with the arguments in another order than key(): scale and opacity come before
// the position. A position left out means 0, 0 and not the bone's own place, so tracks for bones
// away from the origin repeat their x and y in each key, as in scaled(12, 1, 170, 50, -70) for the
// loading label.
Key scaled(int f, double s, double op = 255, double x = 0, double y = 0, double rot = 0) {
    return key(f, x, y, rot, s, s, op);
}

// Stores the drawing function without running it. The function outlives the builder that made it,
// so the lambdas passed here capture colours and flags by value; a reference to a local or a loop
// variable would dangle by the time the picture is drawn.
FramePic pic(std::string name, int w, int h, std::function<void(cairo_t*, double, double)> draw) {
    return {std::move(name), w, h, std::move(draw)};
}

// The outer colour stop keeps the same colour at alpha 0, so the glow fades out without shifting
// in hue. The arc is added to whatever path is already open, so call this with no path pending;
// the fill leaves the path empty again.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The stroke straddles the radius, so the ring reaches r + width / 2. A picture must leave room
// for that: radius 38 with width 5 reaches 40.5, inside the 45 available in a 90 pixel picture.
void ring(cairo_t* cr, double cx, double cy, double r, double width, Rgb c, double alpha) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColor(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// --- the loading ring ---

Export loadingExport() {
    Export e{"Effects/loading_output/loading_20141023", {}, {}};
    Armature a{"loading", {}, {}};
    Movement m;
    m.frames = 24;
    m.loop = true;
    // The spacing of the peaks depends on this count: 8 dots, 3 frames apart, fill the 24 frame
    // loop exactly. Changing the number means changing the step of 3 or the loop length too.
    const int n = 8;
    for (int i = 0; i < n; ++i) {
        const auto& c = pieceColours()[size_t(i % 10)];
        std::string frame = std::string("loading_dot_") + c.name + ".png";
        e.frames.push_back(pic(
            frame, 30, 30, [c](cairo_t* cr, double w, double) { glossBall(cr, w / 2, w / 2, 13, c.tint); }));
        // Sine drives x and cosine drives y, so dot 0 sits at the top and the numbering runs
        // clockwise. Dot 0 lands at (50, 76) and dot 2, a quarter turn on, at (106, 20).
        double ang = i * 2 * M_PI / n;
        // The screen places the armature 50 left of its centre; the ring is drawn 50 right.
        double x = 50 + 56 * std::sin(ang), y = 56 * std::cos(ang) + 20;
        a.bones.push_back({"dot" + std::to_string(i), frame, x, y, i});
        // Each dot swells in turn, chasing round the ring.
        int peak = i * 3;
        Track t{"dot" + std::to_string(i), {}};
        // Keeps the frames of a track strictly rising: a key at or before the last one is dropped,
        // so the first key given for a frame wins. Each key repeats the dot's place in the ring,
        // since only size and opacity are meant to change.
        auto add = [&](int f, bool big) {
            if (!t.keys.empty() && t.keys.back().frame >= f) return;
            t.keys.push_back(scaled(f, big ? 1.2 : 0.7, big ? 255 : 150, x, y));
        };
        add(0, peak == 0);
        // Holds the dot small until 3 frames before its peak. For dot 1 the peak is at 3, and the
        // lower limit of 1 keeps this key off frame 0, giving frames 0, 1, 3, 9 and 24.
        if (peak > 0) add(std::max(1, peak - 3), false);
        if (peak > 0) add(peak, true);
        // The shrink takes 6 frames but must end before the closing key at 24. Dot 7 peaks at 21,
        // so its small key is pulled back from 27 to 23. The last key then repeats the pose of
        // frame 0, big for dot 0 and small for the others, so the loop closes without a jump.
        add(std::min(23, peak + 6), false);
        add(24, peak == 0);
        m.tracks.push_back(t);
    }
    e.frames.push_back(pic("loading_text.png", 200, 44, [](cairo_t* cr, double w, double h) {
        text(cr, "Loading...", 30, w / 2, h / 2, pal::white, 3, rgb255(40, 80, 150));
    }));
    a.bones.push_back({"label", "loading_text.png", 50, -70, 20});
    m.tracks.push_back(
        {"label", {scaled(0, 1, 255, 50, -70), scaled(12, 1, 170, 50, -70), scaled(24, 1, 255, 50, -70)}});
    a.movements.push_back(m);
    e.armatures.push_back(a);
    return e;
}

// --- the map's decorations ---

void addLooping(Export& e, const std::string& name, std::vector<Bone> bones, int frames,
                std::vector<Track> tracks) {
    // Wraps the bones and tracks in an armature with one endless movement. The track names must
    // match bone names. For a smooth loop the last key should look the same as the first: the boat
    // ends on its starting pose, and the sails end at 360 degrees, which looks like 0. A jump back
    // to a start position has to happen while the part is at opacity 0, as the fish does between
    // frames 36 and 48.
    Movement m;
    m.frames = frames;
    m.loop = true;
    m.tracks = std::move(tracks);
    e.armatures.push_back({name, std::move(bones), {m}});
}

// Adds each picture through F and then the armatures that name it. One picture can serve several
// bones: both butterfly wings share one, and the sparkle appears in Export/8 and Export/10.
// Renaming a picture therefore means finding each bone that uses it, since the link is just the
// string.
Export mapExport() {
    Export e{"Effects/back/mossrun_20141015", {}, {}};
    // Captures the export by reference, which is fine because F is used only while this function
    // runs. The drawing functions handed to it live longer and must not do the same.
    auto F = [&](const char* name, int w, int h, std::function<void(cairo_t*, double, double)> d) {
        e.frames.push_back(pic(name, w, h, std::move(d)));
    };
    F("map_fish.png", 80, 50, [](cairo_t* cr, double, double) {
        cairo_move_to(cr, 6, 25);
        cairo_curve_to(cr, 20, 2, 50, 2, 62, 25);
        cairo_curve_to(cr, 50, 48, 20, 48, 6, 25);
        // Starts a second subpath, so one gradient and one fill cover body and tail together. The
        // tail begins at x 58, inside the body that ends at 62, and both outlines run clockwise,
        // so cairo's default winding rule joins the overlap instead of cutting a hole.
        cairo_move_to(cr, 58, 25);
        cairo_line_to(cr, 78, 8);
        cairo_line_to(cr, 78, 42);
        cairo_close_path(cr);
        verticalGradient(cr, 4, rgb255(255, 190, 90), 46, rgb255(250, 120, 60));
        cairo_fill(cr);
        cairo_arc(cr, 20, 21, 5, 0, 2 * M_PI);
        setColor(cr, pal::white);
        cairo_fill(cr);
        cairo_arc(cr, 19, 21, 2.5, 0, 2 * M_PI);
        setColor(cr, pal::ink);
        cairo_fill(cr);
    });
    F("map_splash.png", 60, 30, [](cairo_t* cr, double, double) {
        for (int i = 0; i < 3; ++i) {
            // The middle drop is raised by 6. Centres are 18 apart and the radius is 7, so the
            // translucent circles never overlap and can be filled one at a time without darker or
            // brighter seams.
            cairo_arc(cr, 12 + i * 18, 18 - (i == 1 ? 6 : 0), 7, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
            cairo_fill(cr);
        }
    });
    F("map_boat.png", 110, 110, [](cairo_t* cr, double, double) {
        cairo_move_to(cr, 10, 78);
        cairo_line_to(cr, 100, 78);
        cairo_line_to(cr, 86, 100);
        cairo_line_to(cr, 24, 100);
        cairo_close_path(cr);
        setColor(cr, rgb255(230, 100, 90));
        cairo_fill(cr);
        // The mast is painted after the hull and reaches down to y 80, 2 pixels into the hull, so
        // no gap shows at its foot. The sails start at x 60 and end at x 51, leaving 2 pixels free
        // on either side of the mast.
        cairo_rectangle(cr, 53, 10, 5, 70);
        setColor(cr, rgb255(140, 100, 70));
        cairo_fill(cr);
        cairo_move_to(cr, 60, 14);
        cairo_line_to(cr, 96, 70);
        cairo_line_to(cr, 60, 70);
        cairo_close_path(cr);
        setColor(cr, pal::white);
        cairo_fill(cr);
        cairo_move_to(cr, 51, 22);
        cairo_line_to(cr, 20, 70);
        cairo_line_to(cr, 51, 70);
        cairo_close_path(cr);
        setColor(cr, rgb255(255, 230, 150));
        cairo_fill(cr);
    });
    F("map_mill_body.png", 60, 100, [](cairo_t* cr, double, double) {
        cairo_move_to(cr, 18, 8);
        cairo_line_to(cr, 42, 8);
        cairo_line_to(cr, 54, 98);
        cairo_line_to(cr, 6, 98);
        cairo_close_path(cr);
        verticalGradient(cr, 8, rgb255(255, 245, 225), 98, rgb255(230, 210, 180));
        cairo_fill(cr);
        // A corner radius of 8 is half the door's width of 16, so the top becomes a full half
        // circle. The door ends at y 98, level with the foot of the mill.
        roundRect(cr, 22, 70, 16, 28, 8);
        setColor(cr, rgb255(150, 100, 70));
        cairo_fill(cr);
        cairo_move_to(cr, 12, 12);
        cairo_line_to(cr, 30, 0);
        cairo_line_to(cr, 48, 12);
        cairo_close_path(cr);
        setColor(cr, rgb255(220, 90, 80));
        cairo_fill(cr);
    });
    F("map_mill_sails.png", 110, 110, [](cairo_t* cr, double, double) {
        for (int i = 0; i < 4; ++i) {
            cairo_save(cr);
            // Moving the origin to the hub first makes each quarter turn pivot there. The save and
            // restore around it undo both steps, otherwise the turns and shifts would pile up from
            // one sail to the next. The farthest corner is about 53 from the hub, so the sails
            // just fit the 110 pixel picture.
            cairo_translate(cr, 55, 55);
            cairo_rotate(cr, i * M_PI / 2);
            roundRect(cr, -6, -52, 18, 46, 4);
            setColor(cr, pal::white, 0.95);
            cairo_fill_preserve(cr);
            setColor(cr, rgb255(170, 130, 100));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        // Drawn last, since the sails start 6 pixels from the centre and a hub of radius 7 hides
        // their inner ends.
        cairo_arc(cr, 55, 55, 7, 0, 2 * M_PI);
        setColor(cr, rgb255(150, 100, 70));
        cairo_fill(cr);
    });
    // Makes a drawing function for a given colour. The inner lambda copies the colour because the
    // parameter is gone once this returns. The ellipse is inset by 2 so that the white outline,
    // which reaches 1 pixel beyond the path, is not clipped by the picture's edge.
    auto wing = [](Rgb c) {
        return [c](cairo_t* cr, double w, double h) {
            ellipse(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2);
            setColor(cr, c);
            cairo_fill_preserve(cr);
            setColor(cr, pal::white);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        };
    };
    F("map_butterfly_wing.png", 34, 44, wing(rgb255(255, 140, 190)));
    F("map_butterfly_body.png", 10, 34, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 1, 1, w - 2, h - 2, 4);
        setColor(cr, pal::ink);
        cairo_fill(cr);
    });
    F("map_blossom_tree.png", 130, 150, [](cairo_t* cr, double, double) {
        roundRect(cr, 56, 80, 18, 68, 8);
        setColor(cr, rgb255(150, 100, 70));
        cairo_fill(cr);
        // Only the first entry spells out its type, and the others are converted to it. The
        // circles overlap, which does no harm because they are opaque and share one colour. They
        // come after the trunk, so they cover its top.
        for (auto [x, y, r] :
             {std::tuple{65.0, 50.0, 40.0}, {34.0, 72.0, 30.0}, {96.0, 72.0, 30.0}, {65.0, 84.0, 28.0}}) {
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            setColor(cr, rgb255(255, 176, 206));
            cairo_fill(cr);
        }
        for (auto [x, y] : {std::pair{50.0, 40.0}, {80.0, 60.0}, {40.0, 76.0}, {92.0, 84.0}}) {
            cairo_arc(cr, x, y, 6, 0, 2 * M_PI);
            setColor(cr, pal::white, 0.8);
            cairo_fill(cr);
        }
    });
    F("map_petal.png", 16, 12, [](cairo_t* cr, double, double) {
        ellipse(cr, 8, 6, 7, 5);
        setColor(cr, rgb255(255, 150, 190));
        cairo_fill(cr);
    });
    F("map_bird_body.png", 44, 30, [](cairo_t* cr, double, double) {
        ellipse(cr, 22, 16, 19, 12);
        setColor(cr, rgb255(110, 170, 240));
        cairo_fill(cr);
        cairo_move_to(cr, 40, 14);
        cairo_line_to(cr, 44, 17);
        // The beak is left open, as cairo closes a subpath by itself when filling. It starts at x
        // 40, just inside the body's right edge at 41, so the two shapes touch.
        cairo_line_to(cr, 39, 19);
        setColor(cr, rgb255(255, 180, 40));
        cairo_fill(cr);
        cairo_arc(cr, 33, 12, 2.5, 0, 2 * M_PI);
        setColor(cr, pal::ink);
        cairo_fill(cr);
    });
    F("map_bird_wing.png", 36, 20, [](cairo_t* cr, double, double) {
        cairo_move_to(cr, 2, 18);
        // Out along the upper curve and back along the lower one to the starting point. In the
        // bird's tracks the downstroke comes from a vertical scale of -1 at frame 6, which turns
        // this same picture upside down, so no second wing picture is needed.
        cairo_curve_to(cr, 8, 0, 26, 0, 34, 4);
        cairo_curve_to(cr, 26, 10, 16, 14, 2, 18);
        setColor(cr, rgb255(80, 140, 220));
        cairo_fill(cr);
    });
    F("map_rainbow.png", 200, 100, [](cairo_t* cr, double, double) {
        const Rgb bands[6] = {rgb255(255, 120, 120), rgb255(255, 180, 90),  rgb255(255, 230, 110),
                              rgb255(140, 220, 120), rgb255(120, 180, 250), rgb255(180, 140, 240)};
        for (int i = 0; i < 6; ++i) {
            // From pi to 2 pi is the upper half of the circle, as y grows downward here. The
            // radius step equals the line width, so the bands meet edge to edge: the first covers
            // 87.5 to 96.5 and the second 78.5 to 87.5. Change both numbers together, or gaps or
            // doubled translucent seams appear.
            cairo_arc(cr, 100, 100, 92 - i * 9, M_PI, 2 * M_PI);
            setColor(cr, bands[i], 0.85);
            cairo_set_line_width(cr, 9);
            cairo_stroke(cr);
        }
    });
    F("map_sparkle.png", 24, 24, [](cairo_t* cr, double, double) {
        star(cr, 12, 12, 11, 3, 4);
        setColor(cr, rgb255(255, 250, 200));
        cairo_fill(cr);
    });
    F("map_airballoon.png", 90, 130, [](cairo_t* cr, double, double) {
        // The ropes go first so that the balloon hides their upper ends and the basket, which
        // starts at y 106, hides the lower ends at 108. Both ropes are subpaths of a single
        // stroke.
        cairo_move_to(cr, 20, 70);
        cairo_line_to(cr, 36, 108);
        cairo_move_to(cr, 70, 70);
        cairo_line_to(cr, 54, 108);
        setColor(cr, rgb255(140, 100, 70));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_arc(cr, 45, 45, 40, 0, 2 * M_PI);
        verticalGradient(cr, 5, rgb255(255, 150, 170), 85, rgb255(240, 90, 120));
        cairo_fill(cr);
        // The stripe has the same vertical radius of 40 as the balloon, so it meets the outline
        // exactly at the top and bottom. The gradient above likewise runs from 5 to 85, the
        // circle's full height.
        ellipse(cr, 45, 45, 14, 40);
        setColor(cr, rgb255(255, 230, 120));
        cairo_fill(cr);
        roundRect(cr, 32, 106, 26, 20, 4);
        setColor(cr, rgb255(170, 120, 80));
        cairo_fill(cr);
    });
    F("map_flower.png", 40, 60, [](cairo_t* cr, double, double) {
        cairo_move_to(cr, 20, 24);
        cairo_line_to(cr, 20, 60);
        setColor(cr, rgb255(90, 170, 80));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3;
            // Six petals at 60 degree steps, centred 9 from the middle. With a radius of 8 they
            // overlap into a closed ring, and the centre is painted afterwards to cover the spot
            // they leave in the middle. The stem is drawn before them, so its top is hidden.
            cairo_arc(cr, 20 + 9 * std::cos(a), 20 + 9 * std::sin(a), 8, 0, 2 * M_PI);
            setColor(cr, rgb255(255, 220, 90));
            cairo_fill(cr);
        }
        cairo_arc(cr, 20, 20, 7, 0, 2 * M_PI);
        setColor(cr, rgb255(240, 130, 60));
        cairo_fill(cr);
    });

    // 1: a fish leaping out of the water and back.
    addLooping(
        e, "Export/1", {{"fish", "map_fish.png", 0, 0, 1}, {"splash", "map_splash.png", 0, -20, 2}}, 48,
        {{"fish",
          {key(0, -30, -20, 30, 1, 1, 0), key(6, -25, 0, 10, 1, 1, 255), key(18, 0, 40, -10),
           key(30, 25, 0, -35), key(36, 30, -20, -45, 1, 1, 0), key(48, -30, -20, 30, 1, 1, 0)}},
         {"splash",
          {scaled(0, 0.5, 255, -30, -20), scaled(8, 1.2, 0, -30, -20), scaled(30, 0.5, 0, 30, -20),
           scaled(36, 0.6, 255, 30, -20), scaled(44, 1.2, 0, 30, -20), scaled(48, 0.5, 0, -30, -20)}}});
    // 2: a sailing boat bobbing on the waves.
    addLooping(e, "Export/2", {{"boat", "map_boat.png", 0, 0, 1}}, 48,
               {{"boat", {key(0, 0, 0, -4), key(24, 6, 5, 4), key(48, 0, 0, -4)}}});
    // 3: a windmill turning.
    addLooping(e, "Export/3",
               {{"body", "map_mill_body.png", 0, 0, 1}, {"sails", "map_mill_sails.png", 0, 30, 2}}, 48,
               {{"sails", {key(0, 0, 30, 0), key(48, 0, 30, 360)}}});
    // 4: a butterfly flapping as it hovers.
    addLooping(e, "Export/4",
               {{"left", "map_butterfly_wing.png", -12, 0, 1},
                {"right", "map_butterfly_wing.png", 12, 0, 1},
                {"body", "map_butterfly_body.png", 0, 0, 2}},
               12,
               {{"left", {key(0, -12, 0), key(6, -5, 4, 0, 0.3, 1), key(12, -12, 0)}},
                {"right", {key(0, 12, 0), key(6, 5, 4, 0, 0.3, 1), key(12, 12, 0)}},
                {"body", {key(0, 0, 0), key(6, 0, 4), key(12, 0, 0)}}});
    // 5: a flower nodding in the wind.
    addLooping(e, "Export/5", {{"flower", "map_flower.png", 0, 0, 1}}, 48,
               {{"flower", {key(0, 0, 0, -8), key(24, 0, 0, 8), key(48, 0, 0, -8)}}});
    // 6: a row of blossom trees swaying and dropping petals; wide, since the map places it from
    // 290 left of its edge and only its right part shows.
    addLooping(e, "Export/6",
               {{"tree1", "map_blossom_tree.png", -220, 0, 1},
                {"tree2", "map_blossom_tree.png", -60, 10, 2},
                {"tree3", "map_blossom_tree.png", 100, 0, 1},
                {"petal", "map_petal.png", 120, 10, 3}},
               48,
               {{"tree1", {key(0, -220, 0, -2), key(24, -220, 0, 2), key(48, -220, 0, -2)}},
                {"tree2", {key(0, -60, 10, 2), key(24, -60, 10, -2), key(48, -60, 10, 2)}},
                {"tree3", {key(0, 100, 0, -2), key(24, 100, 0, 2), key(48, 100, 0, -2)}},
                {"petal",
                 {key(0, 120, 10, 0, 1, 1, 0), key(6, 120, 10, 0), key(40, 150, -60, 180),
                  key(48, 155, -70, 220, 1, 1, 0)}}});
    // 7 and 9: a bird flapping its wings (9 also flies along paths on the map).
    for (const char* name : {"Export/7", "Export/9"})
        addLooping(e, name,
                   {{"wing_back", "map_bird_wing.png", -2, 8, 0},
                    {"body", "map_bird_body.png", 0, 0, 1},
                    {"wing", "map_bird_wing.png", -4, 8, 2}},
                   12,
                   {{"wing", {key(0, -4, 10, -10), key(6, -4, 0, 0, 1, -1), key(12, -4, 10, -10)}},
                    {"wing_back",
                     {key(0, -2, 12, -20, 1, 1, 180), key(6, -2, 2, 0, 1, -1, 180),
                      key(12, -2, 12, -20, 1, 1, 180)}},
                    {"body", {key(0, 0, 0), key(6, 0, 3), key(12, 0, 0)}}});
    // 8: sparkles twinkling.
    addLooping(
        e, "Export/8", {{"s1", "map_sparkle.png", -20, 0, 1}, {"s2", "map_sparkle.png", 20, 14, 1}}, 24,
        {{"s1", {scaled(0, 0.4, 80, -20, 0), scaled(12, 1.2, 255, -20, 0), scaled(24, 0.4, 80, -20, 0)}},
         {"s2", {scaled(0, 1.2, 255, 20, 14), scaled(12, 0.4, 80, 20, 14), scaled(24, 1.2, 255, 20, 14)}}});
    // 10: a rainbow glowing, with sparkles.
    addLooping(e, "Export/10",
               {{"rainbow", "map_rainbow.png", 0, 0, 1},
                {"s1", "map_sparkle.png", -70, 40, 2},
                {"s2", "map_sparkle.png", 60, 60, 2}},
               48,
               {{"rainbow", {scaled(0, 1, 200), scaled(24, 1.03, 255), scaled(48, 1, 200)}},
                {"s1",
                 {scaled(0, 0.3, 0, -70, 40), scaled(12, 1.2, 255, -70, 40), scaled(24, 0.3, 0, -70, 40),
                  scaled(48, 0.3, 0, -70, 40)}},
                {"s2",
                 {scaled(0, 0.3, 0, 60, 60), scaled(24, 0.3, 0, 60, 60), scaled(36, 1.2, 255, 60, 60),
                  scaled(48, 0.3, 0, 60, 60)}}});
    // 11: a hot-air balloon floating beside a cloud; the cloud on its left keeps the balloon on
    // the visible part of the map when it stands near the map's left edge.
    F("map_cloud.png", 120, 60, [](cairo_t* cr, double, double) {
        for (auto [x, y, r] :
             {std::tuple{30.0, 38.0, 20.0}, {58.0, 28.0, 26.0}, {88.0, 38.0, 20.0}, {60.0, 42.0, 18.0}}) {
            // Without a new subpath, cairo would draw a straight line from the end of one circle
            // to the start of the next. The circles are gathered into one path and filled once,
            // because filling the overlaps separately at alpha 0.95 would make them more opaque
            // than the rest.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        }
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        cairo_fill(cr);
    });
    // The cloud drifts 10 to the right and back while the balloon rises 16 and tilts from -2 to 2
    // degrees. Both turn round at frame 36, halfway, and end on their starting pose.
    addLooping(e, "Export/11",
               {{"cloud", "map_cloud.png", -60, -20, 0}, {"balloon", "map_airballoon.png", 60, 0, 1}}, 72,
               {{"cloud", {key(0, -60, -20), key(36, -50, -20), key(72, -60, -20)}},
                {"balloon", {key(0, 60, 0, -2), key(36, 64, 16, 2), key(72, 60, 0, -2)}}});
    return e;
}

// --- board effects ---

Export bombGlowExport() {
    Export e{"Effects/boom1", {}, {}};
    e.frames.push_back(pic("boom1_glow.png", 80, 80, [](cairo_t* cr, double, double) {
        // The glow fades to nothing at radius 40, which is the picture's edge, so no square border
        // shows. The ring is stroked after it and stays crisp.
        glow(cr, 40, 40, 40, rgb255(255, 150, 40), 0.6);
        ring(cr, 40, 40, 30, 3, rgb255(255, 220, 120), 0.9);
    }));
    e.frames.push_back(pic("boom1_spark.png", 70, 70, [](cairo_t* cr, double, double) {
        // Four equal stars a quarter turn apart, each with four points. The picture therefore
        // looks the same after 90 degrees, which the movement below depends on.
        for (int i = 0; i < 4; ++i) {
            double a = i * M_PI / 2;
            star(cr, 35 + 28 * std::cos(a), 35 + 28 * std::sin(a), 6, 2, 4);
            setColor(cr, rgb255(255, 240, 160));
            cairo_fill(cr);
        }
    }));
    Movement m;
    m.frames = 24;
    m.loop = true;
    // The spark turns just 90 degrees per loop, and its fourfold symmetry hides the jump back to
    // 0. With another number of stars the end angle has to change: three would need 120 degrees.
    // The glow meanwhile swells to frame 12 and returns to its first size.
    m.tracks = {{"glow", {scaled(0, 0.85, 170), scaled(12, 1.05, 255), scaled(24, 0.85, 170)}},
                {"spark", {key(0, 0, 0, 0), key(24, 0, 0, 90)}}};
    e.armatures.push_back({"export/greyblack",
                           {{"glow", "boom1_glow.png", 0, 0, 0}, {"spark", "boom1_spark.png", 0, 0, 1}},
                           {m}});
    return e;
}

Export blastExport() {
    Export e{"Effects/boom2", {}, {}};
    e.frames.push_back(pic("boom2_flash.png", 120, 120, [](cairo_t* cr, double, double) {
        glow(cr, 60, 60, 60, rgb255(255, 230, 150), 0.95);
        star(cr, 60, 60, 50, 18, 8);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_fill(cr);
    }));
    // Not marked as looping, unlike the bomb glow. The flash grows from 0.3 to 1.5 and is still
    // growing while it fades, and it ends at opacity 0 so nothing is left on the board after frame
    // 10.
    Movement m;
    m.frames = 10;
    m.tracks = {{"flash", {scaled(0, 0.3, 255), scaled(5, 1.2, 220), scaled(10, 1.5, 0)}}};
    e.armatures.push_back({"boom", {{"flash", "boom2_flash.png", 0, 0, 0}}, {m}});
    return e;
}

// A bomb's blast line: a bright streak that shoots away from the bomb (upward unrotated; the
// diagonal one toward the upper right) and fades, over 0.4 s.
Export lineExport(const std::string& base, const std::string& name, const std::string& frameName,
                  bool diagonal) {
    // The picture is the same upright streak for both directions; the diagonal flag changes just
    // the keys. Each call still passes its own frame name, so the two exports do not share a
    // picture name.
    Export e{base, {}, {}};
    e.frames.push_back(pic(frameName, 28, 90, [](cairo_t* cr, double w, double h) {
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        // Scaling to half the width and height turns the unit circle below into an ellipse that
        // fills the picture, and stretches the gradient with it. The bright focus at -0.3 ends up
        // 13.5 pixels above the middle, toward the end that leads the way.
        cairo_scale(cr, w / 2, h / 2);
        cairo_pattern_t* p = cairo_pattern_create_radial(0, -0.3, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.4, 1, 0.75, 0.3, 0.8);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.5, 0.1, 0);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }));
    // The diagonal step uses 0.7071, the sine and cosine of 45 degrees, so both streaks travel the
    // same distance. At the last key the diagonal one is at about (21.2, 21.2), which is 30 from
    // the centre, like (0, 30) for the straight one. The 45 degree turn lines the picture up with
    // that path.
    double dx = diagonal ? 0.7071 : 0, dy = diagonal ? 0.7071 : 1, rot = diagonal ? 45 : 0;
    Movement m;
    m.frames = 10;
    m.tracks = {{"streak",
                 {key(0, -20 * dx, -20 * dy, rot, 0.6, 0.4, 255), key(5, 10 * dx, 10 * dy, rot, 1, 1, 255),
                  key(10, 30 * dx, 30 * dy, rot, 0.8, 1.2, 0)}}};
    e.armatures.push_back({name, {{"streak", frameName, 0, 0, 0}}, {m}});
    return e;
}

Export balloonExport() {
    Export e{"Effects/balloon", {}, {}};
    e.frames.push_back(pic("balloon_ring.png", 90, 90, [](cairo_t* cr, double, double) {
        ring(cr, 45, 45, 38, 5, rgb255(150, 210, 255), 0.9);
    }));
    e.frames.push_back(pic("balloon_bit.png", 18, 18, [](cairo_t* cr, double, double) {
        cairo_move_to(cr, 2, 9);
        cairo_line_to(cr, 9, 2);
        cairo_line_to(cr, 16, 12);
        cairo_close_path(cr);
        setColor(cr, rgb255(120, 200, 255));
        cairo_fill(cr);
    }));
    Armature a{"qiqiubaozha", {{"ring", "balloon_ring.png", 0, 0, 0}}, {}};
    Movement m;
    m.frames = 12;
    m.tracks.push_back({"ring", {scaled(0, 0.3, 255), scaled(12, 1.3, 0)}});
    // Six bits fly out 60 degrees apart. The extra 0.3 radians, about 17 degrees, keeps them off
    // the exact axes: bit 0 ends near (47.8, 14.8) rather than (50, 0). Bone and track are added
    // in the same pass under the same name, so they cannot drift apart.
    for (int i = 0; i < 6; ++i) {
        double ang = i * M_PI / 3 + 0.3;
        std::string b = "bit" + std::to_string(i);
        a.bones.push_back({b, "balloon_bit.png", 0, 0, 1});
        m.tracks.push_back(
            {b, {key(0, 0, 0, 0), key(12, 50 * std::cos(ang), 50 * std::sin(ang), 200, 0.6, 0.6, 0)}});
    }
    a.movements.push_back(m);
    e.armatures.push_back(a);
    return e;
}

Export stepHintExport() {
    Export e{"Effects/stephint", {}, {}};
    // Shown at 0.8 over the 104 x 96 moves box, the ring hugs the box's outside edge so the
    // number and "Moves" inside stay readable; only a faint tint reaches over them.
    e.frames.push_back(pic("stephint_ring.png", 136, 126, [](cairo_t* cr, double, double) {
        // The 6 pixel stroke runs along the middle of this outline. At a scale of 0.8 its outer
        // edge measures 105.6 by 97.6, just outside the 104 by 96 box, and its inner edge 96 by
        // 88. The tint below starts 10 pixels in, so it lies wholly inside the ring.
        roundRect(cr, 5, 5, 126, 116, 33);
        setColor(cr, rgb255(255, 60, 60), 0.95);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        roundRect(cr, 10, 10, 116, 106, 29);
        setColor(cr, rgb255(255, 60, 60), 0.12);
        cairo_fill(cr);
    }));
    // The board plays it at a speed scale of 0.01, so the frame rate is a hundred times the
    // pulse's: 24 frames at 2400 a second pulse once a second on the board.
    Movement m;
    m.frames = 24;
    m.fps = 2400;
    m.loop = true;
    // The pulse grows outward from scale 1 and never goes below it, so the ring does not close in
    // on the number it surrounds.
    m.tracks = {{"ring", {scaled(0, 1, 255), scaled(12, 1.08, 120), scaled(24, 1, 255)}}};
    e.armatures.push_back({"hongxiandonghua", {{"ring", "stephint_ring.png", 0, 0, 0}}, {m}});
    return e;
}

// Pads each part to two lowercase digits, so the names have a fixed length: 255, 140, 0 gives
// ff8c00. Values from 0 to 255 are expected; six digits and the end mark fit easily, and snprintf
// would cut anything longer.
std::string hexName(int r, int g, int b) {
    char s[16];
    std::snprintf(s, sizeof s, "%02x%02x%02x", r, g, b);
    return s;
}

// One burst per piece tint (and one for the untinted pieces), named by the tint in hex.
Export dotBreakExport() {
    Export e{"Effects/dotbreak_output/dotbreak", {}, {}};
    struct T {
        int r, g, b;
    };
    std::vector<T> tints;
    for (const auto& c : pieceColours()) tints.push_back({c.r, c.g, c.b});
    // Black stands for the untinted pieces. It is only a name here: the armature becomes
    // daochu/#000000, but the test below swaps in a light grey for the drawing.
    tints.push_back({0, 0, 0});
    for (const T& t : tints) {
        std::string hex = hexName(t.r, t.g, t.b);
        Rgb c = (t.r + t.g + t.b == 0) ? rgb255(170, 176, 190) : rgb255(t.r, t.g, t.b);
        // The hex code is what tells the frames and armatures of one tint from those of another,
        // so the tints must all differ; two equal ones would yield the same names twice.
        std::string ringFrame = "dotbreak_ring_" + hex + ".png", dropFrame = "dotbreak_drop_" + hex + ".png";
        e.frames.push_back(pic(ringFrame, 80, 80, [c](cairo_t* cr, double, double) {
            // The ring's inner edge is at 29 and the glow fades out at 30, so the glow fills the
            // hole and hardly touches the ring. The colour is captured by value because it belongs
            // to this pass of the loop.
            ring(cr, 40, 40, 32, 6, darken(c, 0.1), 0.95);
            glow(cr, 40, 40, 30, lighten(c, 0.4), 0.5);
        }));
        e.frames.push_back(
            pic(dropFrame, 20, 20, [c](cairo_t* cr, double, double) { glossBall(cr, 10, 10, 8.5, c); }));
        Armature a{"daochu/#" + hex, {{"ring", ringFrame, 0, 0, 0}}, {}};
        Movement m;
        m.frames = 16;
        m.tracks.push_back({"ring", {scaled(0, 0.4, 255), scaled(10, 1.1, 180), scaled(16, 1.3, 0)}});
        // Each drop shoots 42 out by frame 10, then slows, drifting to 52 while it shrinks, fades
        // and sinks by 10 as if falling. Drop 0 goes from (0, 0) to (42, 0) and on to (52, -10).
        // At 16 frames the burst lasts 0.67 s.
        for (int i = 0; i < 6; ++i) {
            double ang = i * M_PI / 3;
            std::string b = "drop" + std::to_string(i);
            a.bones.push_back({b, dropFrame, 0, 0, 1});
            m.tracks.push_back(
                {b,
                 {scaled(0, 1.2, 255), scaled(10, 0.8, 255, 42 * std::cos(ang), 42 * std::sin(ang)),
                  scaled(16, 0.3, 0, 52 * std::cos(ang), 52 * std::sin(ang) - 10)}});
        }
        a.movements.push_back(m);
        e.armatures.push_back(a);
    }
    return e;
}

// The hammer swings back, then strikes the dot at frame 11 (0.46 s at 24 frames a second).
Export hammerExport() {
    Export e{"Effects/hammer_output/hammer", {}, {}};
    e.frames.push_back(
        pic("hammer_tool.png", 110, 110, [](cairo_t* cr, double, double) { drawHammer(cr, 55, 55, 110); }));
    e.frames.push_back(pic("hammer_hit.png", 90, 90, [](cairo_t* cr, double, double) {
        star(cr, 45, 45, 42, 16, 8);
        setColor(cr, rgb255(255, 240, 150), 0.95);
        cairo_fill(cr);
    }));
    Movement m;
    m.frames = 16;
    // Raised and drawn back, then down onto the dot at frame 11 (0.46 s at 24 frames a second).
    Track swing{"hammer",
                {key(0, 30, 40, -40), key(8, 38, 52, -65), key(10, 24, 30, -20), key(11, 12, 14, 20),
                 key(13, 14, 18, 12), key(16, 14, 18, 12, 1, 1, 200)}};
    m.tracks.push_back(swing);
    // The key at frame 10 holds the flash hidden until just before the blow. Without it the flash
    // would fade in gradually from frame 0. If the strike frame in the swing moves, the keys at 10
    // and 11 here must move with it.
    m.tracks.push_back(
        {"hit", {scaled(0, 0.2, 0), scaled(10, 0.2, 0), scaled(11, 0.8, 255), scaled(16, 1.4, 0)}});
    e.armatures.push_back(
        {"chuizi", {{"hammer", "hammer_tool.png", 0, 0, 1}, {"hit", "hammer_hit.png", 0, 0, 0}}, {m}});
    return e;
}

Export scissorExport() {
    Export e{"Effects/scissor_output/scissor", {}, {}};
    // Open and shut scissors pointing along +x, the way they travel along the row.
    for (bool open : {true, false})
        e.frames.push_back(pic(open ? "scissor_open.png" : "scissor_shut.png", 110, 110,
                               [open](cairo_t* cr, double, double) {
                                   cairo_translate(cr, 55, 55);
                                   // The quarter turn takes a drawing that points up and makes it
                                   // point right. The origin moves to the centre first, so the
                                   // scissors turn in place.
                                   cairo_rotate(cr, M_PI / 2);
                                   drawScissors(cr, 0, 0, 104, open ? 0.42 : 0.06);
                               }));
    Movement m;
    m.frames = 12;
    m.loop = true;
    // These keys differ in their picture and not in their pose: open at 0, shut at 6, open again
    // at 12, which closes the loop. The armature itself stays put, so the movement along the row
    // has to come from whoever plays it.
    Key shut = key(6);
    shut.frameName = "scissor_shut.png";
    Key reopen = key(12);
    reopen.frameName = "scissor_open.png";
    Key start = key(0);
    start.frameName = "scissor_open.png";
    m.tracks = {{"scissors", {start, shut, reopen}}};
    e.armatures.push_back({"jiandao", {{"scissors", "scissor_open.png", 0, 0, 0}}, {m}});
    return e;
}

Export magicExport() {
    Export e{"Effects/magicstick_output/magicstick", {}, {}};
    e.frames.push_back(
        pic("magic_wand.png", 110, 110, [](cairo_t* cr, double, double) { drawWand(cr, 55, 55, 110); }));
    e.frames.push_back(pic("magic_star.png", 30, 30, [](cairo_t* cr, double, double) {
        star(cr, 15, 15, 14, 5, 5);
        setColor(cr, rgb255(255, 230, 90));
        cairo_fill(cr);
    }));
    // The wand's rest position is (20, 30), where it also settles at the end of its track. The
    // stars rest at the origin, the spot they burst from.
    Armature a{"daochu/magicstick", {{"wand", "magic_wand.png", 20, 30, 2}}, {}};
    Movement m;
    m.frames = 16;
    m.tracks.push_back(
        {"wand",
         {key(0, 30, 40, 20), key(6, 10, 30, -25), key(12, 20, 30, 15), key(16, 20, 30, 0, 1, 1, 120)}});
    // Five stars, 72 degrees apart, stay small at the centre while they fade in up to frame 6, the
    // moment the wand reaches its farthest swing. They then fly 40 outward, turning half round and
    // fading, so they seem to be set off by the flick.
    for (int i = 0; i < 5; ++i) {
        double ang = i * 2 * M_PI / 5;
        std::string b = "star" + std::to_string(i);
        a.bones.push_back({b, "magic_star.png", 0, 0, 1});
        m.tracks.push_back({b,
                            {scaled(0, 0.2, 0), scaled(6, 0.4, 255),
                             scaled(16, 1.0, 0, 40 * std::cos(ang), 40 * std::sin(ang), 180)}});
    }
    a.movements.push_back(m);
    e.armatures.push_back(a);
    return e;
}

Export starExport() {
    Export e{"Effects/xingxing2", {}, {}};
    e.frames.push_back(pic("xingxing_star.png", 116, 110,
                           [](cairo_t* cr, double, double) { drawStarIcon(cr, 58, 58, 52, true); }));
    e.frames.push_back(pic("xingxing_glow.png", 160, 160, [](cairo_t* cr, double, double) {
        glow(cr, 80, 80, 80, rgb255(255, 240, 160), 0.8);
    }));
    // The star drops in from 2.4 times its size, overshoots slightly to 0.92 and settles at 1. It
    // ends fully opaque while the glow ends at 0, so the last frame is a plain star that can stay
    // on the screen. The movement is not marked as looping.
    Movement m;
    m.frames = 9;
    m.tracks = {{"star", {scaled(0, 2.4, 0), scaled(6, 0.92, 255), scaled(9, 1, 255)}},
                {"glow", {scaled(0, 0.5, 0), scaled(6, 1.2, 255), scaled(9, 1.4, 0)}}};
    e.armatures.push_back(
        {"xingxing", {{"glow", "xingxing_glow.png", 0, 0, 0}, {"star", "xingxing_star.png", 0, 0, 1}}, {m}});
    return e;
}

Export endFaceExport() {
    Export e{"Effects/endface_output/endface", {}, {}};
    e.frames.push_back(pic("endface_happy.png", 200, 200,
                           [](cairo_t* cr, double, double) { drawGirl(cr, 100, 100, 200, true); }));
    e.frames.push_back(pic("endface_sad.png", 200, 200,
                           [](cairo_t* cr, double, double) { drawGirl(cr, 100, 100, 200, false); }));
    e.frames.push_back(pic("endface_heart.png", 40, 36, [](cairo_t* cr, double, double) {
        heart(cr, 20, 18, 38);
        setColor(cr, rgb255(255, 100, 130));
        cairo_fill(cr);
    }));
    e.frames.push_back(pic("endface_drop.png", 20, 28, [](cairo_t* cr, double, double) {
        cairo_move_to(cr, 10, 2);
        // The second curve mirrors the first about x 10 and runs back up to the tip at the top,
        // which gives a closed teardrop.
        cairo_curve_to(cr, 18, 14, 18, 26, 10, 26);
        cairo_curve_to(cr, 2, 26, 2, 14, 10, 2);
        setColor(cr, rgb255(110, 190, 250));
        cairo_fill(cr);
    }));
    // The face hops twice per loop, at frames 9 and 27, while it rocks once from -4 to 4 degrees
    // and back. The heart has faded out by frame 30 and uses the last 6 frames to return to its
    // start unseen.
    Movement happy;
    happy.frames = 36;
    happy.loop = true;
    happy.tracks = {{"face",
                     {key(0, 0, 0, -4), key(9, 0, 12, 0, 1.02, 0.98), key(18, 0, 0, 4),
                      key(27, 0, 12, 0, 1.02, 0.98), key(36, 0, 0, -4)}},
                    {"heart",
                     {scaled(0, 0.5, 0, 80, 40), scaled(12, 1, 255, 90, 80), scaled(30, 1, 0, 95, 120),
                      scaled(36, 0.5, 0, 80, 40)}}};
    e.armatures.push_back(
        {"daochu/nv_xiao",
         {{"face", "endface_happy.png", 0, 0, 1}, {"heart", "endface_heart.png", 80, 40, 2}},
         {happy}});
    // The tear falls from -14 to -60 and is gone by frame 24, then travels back up hidden until
    // 36. Y counts upward in keys, so the falling values are negative.
    Movement sad;
    sad.frames = 36;
    sad.loop = true;
    sad.tracks = {{"face", {key(0, -4, 0, -3), key(18, 4, -4, 3), key(36, -4, 0, -3)}},
                  {"drop",
                   {scaled(0, 1, 0, -28, -10), scaled(6, 1, 255, -28, -14), scaled(24, 1, 0, -30, -60),
                    scaled(36, 1, 0, -28, -10)}}};
    e.armatures.push_back({"daochu/nv_ku",
                           {{"face", "endface_sad.png", 0, 0, 1}, {"drop", "endface_drop.png", -28, -10, 2}},
                           {sad}});
    return e;
}

}  // namespace

// Built once, on the first call, and kept until the program ends, so callers may hold on to the
// reference. A new export has to be added to this list to be included. The two blast lines come
// from the same builder with different paths, names and directions.
const std::vector<Export>& armatureExports() {
    static const std::vector<Export> all = {
        loadingExport(),
        mapExport(),
        endFaceExport(),
        bombGlowExport(),
        blastExport(),
        lineExport("Effects/linenew", "xianfeixing", "linenew_streak.png", false),
        lineExport("Effects/line2new", "xianfeixing45", "line2new_streak.png", true),
        balloonExport(),
        stepHintExport(),
        dotBreakExport(),
        hammerExport(),
        scissorExport(),
        magicExport(),
        starExport(),
    };
    return all;
}

}  // namespace assetgen
