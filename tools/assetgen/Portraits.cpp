// demo-friends/*.jpg: the portraits of the sandbox's player and demo friends, which the local web
// service hands out. Each is one simple face, told apart at the map's 62-point size by its backdrop,
// hair and shirt.
#include <cmath>

#include "Jobs.h"

namespace assetgen {
namespace {

// Long, Bun and Curly differ only in what hairBehind adds; hairOnTop sends them, and Short,
// through its default case to the same fringe. A new style gets that fringe too unless it is given
// a case of its own.
enum class Hair { Short, Long, Bun, Curly, Spiky, Cap };

struct Face {
    const char* name;
    Rgb backdrop;
    Rgb skin;
    Rgb hair;
    Rgb shirt;
    Hair style;
};

// Has to run after the backdrop and before the shoulders, neck and head, which then cover whatever
// hair they overlap. Short, Spiky and Cap add nothing here.
void hairBehind(cairo_t* cr, const Face& f) {
    setColor(cr, f.hair);
    if (f.style == Hair::Long) {
        roundRect(cr, 24, 30, 52, 56, 22);
        cairo_fill(cr);
    } else if (f.style == Hair::Bun) {
        cairo_arc(cr, 50, 17, 12, 0, 2 * M_PI);
        cairo_fill(cr);
    } else if (f.style == Hair::Curly) {
        for (int i = 0; i < 9; ++i) {
            // Nine curls, 0.15 pi apart, run from 0.9 pi to 2.1 pi. With y pointing down, that arc
            // passes over the top of the head: i = 4 gives 1.5 pi, a curl centred at (50, 19).
            const double a = M_PI * (0.9 + 1.2 * i / 8.0);
            cairo_arc(cr, 50 + 25 * std::cos(a), 44 + 25 * std::sin(a), 10, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
}

void hairOnTop(cairo_t* cr, const Face& f) {
    setColor(cr, f.hair);
    switch (f.style) {
        case Hair::Spiky:
            cairo_move_to(cr, 28, 40);
            // Odd steps rise to y 14 and even ones drop back to 26, so the seven points form three
            // spikes, at i = 1, 3 and 5.
            for (int i = 0; i <= 6; ++i) cairo_line_to(cr, 28 + 44.0 * i / 6, i % 2 ? 14 : 26);
            cairo_line_to(cr, 72, 40);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Hair::Cap:
            cairo_arc(cr, 50, 38, 23, M_PI, 2 * M_PI);
            cairo_fill(cr);
            roundRect(cr, 44, 32, 38, 7, 3);
            cairo_fill(cr);
            break;
        default:
            // A fringe over the brow.
            cairo_arc(cr, 50, 42, 22, M_PI * 1.05, M_PI * 1.95);
            cairo_line_to(cr, 50, 32);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_arc(cr, 50, 40, 22, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
    }
}

// Paints back to front, since later shapes cover earlier ones: the fringe must follow the head,
// and the eyes must follow the fringe. The name becomes the file name, so two faces with one name
// would write to the same path.
void drawFace(Output& out, const Face& f) {
    Pic p(100, 100);
    cairo_t* cr = p.cr();
    verticalGradient(cr, 0, lighten(f.backdrop, 0.35), 100, f.backdrop);
    cairo_paint(cr);
    hairBehind(cr, f);
    // Shoulders, neck and head.
    ellipse(cr, 50, 104, 38, 28);
    setColor(cr, f.shirt);
    cairo_fill(cr);
    roundRect(cr, 43, 62, 14, 16, 5);
    setColor(cr, darken(f.skin, 0.12));
    cairo_fill(cr);
    ellipse(cr, 50, 48, 20, 23);
    setColor(cr, f.skin);
    cairo_fill(cr);
    hairOnTop(cr, f);
    // Eyes, cheeks and a smile.
    setColor(cr, pal::ink);
    for (double x : {42.0, 58.0}) {
        ellipse(cr, x, 50, 2.6, 3.2);
        cairo_fill(cr);
    }
    setColor(cr, rgb255(240, 120, 130), 0.45);
    for (double x : {37.0, 63.0}) {
        ellipse(cr, x, 58, 4, 2.5);
        cairo_fill(cr);
    }
    // Angles grow clockwise on screen because y points down, so 0.2 pi to 0.8 pi is the bottom of
    // the circle and the mouth turns up at its ends.
    cairo_arc(cr, 50, 57, 7, M_PI * 0.2, M_PI * 0.8);
    setColor(cr, darken(f.skin, 0.5));
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    out.jpg(std::string("demo-friends/") + f.name + ".jpg", p);
}

}  // namespace

void portraitJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Output& out) {
        const Face faces[] = {
            {"player", rgb255(120, 200, 130), rgb255(250, 214, 180), rgb255(90, 60, 40), pal::orange,
             Hair::Short},
            {"robin", rgb255(240, 150, 170), rgb255(245, 205, 170), rgb255(200, 90, 40), pal::blue,
             Hair::Long},
            {"kim", rgb255(130, 170, 240), rgb255(235, 195, 150), rgb255(30, 30, 40), pal::pinkRed,
             Hair::Bun},
            {"alex", rgb255(250, 200, 90), rgb255(190, 130, 90), rgb255(40, 30, 30), pal::green, Hair::Curly},
            {"sam", rgb255(170, 130, 220), rgb255(250, 220, 190), rgb255(240, 200, 90), pal::navy,
             Hair::Spiky},
            {"jo", rgb255(90, 200, 200), rgb255(160, 110, 80), rgb255(230, 70, 60), rgb255(250, 250, 250),
             Hair::Cap},
        };
        for (const Face& f : faces) drawFace(out, f);
    });
}

}  // namespace assetgen
