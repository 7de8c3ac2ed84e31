// screensheet: lays PNG screenshots out in a grid, each scaled to one width with its label under
// it, under a title, and writes the sheet as a PNG. A picture that cannot be read is left out with
// a line on standard error.
// Usage: screensheet --out FILE [--title TEXT] [--columns N] [--width W] [--font TTF]
//                    PICTURE LABEL [PICTURE LABEL ...]
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Holds a plain pointer that a copy does not reference again. main keeps one Shot per loaded
// picture and destroys the surface once it is painted.
struct Shot {
    cairo_surface_t* picture;
    std::string label;
};

int usage() {
    std::fprintf(stderr,
                 "usage: screensheet --out FILE [--title TEXT] [--columns N] [--width W] [--font TTF] "
                 "PICTURE LABEL [PICTURE LABEL ...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, title, font;
    int columns = 5, width = 216;
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Flags and pictures alike take the argument after them, so a lone last argument is a
        // usage error. Flags may stand between pairs, and a repeated flag keeps its last value.
        if (i + 1 >= argc) return usage();
        if (arg == "--out") out = argv[++i];
        else if (arg == "--title") title = argv[++i];
        else if (arg == "--font") font = argv[++i];
        else if (arg == "--columns") columns = std::atoi(argv[++i]);
        else if (arg == "--width") width = std::atoi(argv[++i]);
        else {
            files.emplace_back(arg, argv[i + 1]);
            ++i;
        }
    }
    // atoi turns text that is no number into 0, which these ranges reject too. The upper limits
    // bound the size of the sheet.
    if (out.empty() || files.empty() || columns < 1 || columns > 20 || width < 32 || width > 2048)
        return usage();

    std::vector<Shot> shots;
    int cellHeight = 0;
    for (const auto& [path, label] : files) {
        cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
        // cairo hands back an error surface rather than null, so the status has to be asked, and
        // that surface is destroyed as well. The width check protects the division below.
        if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS ||
            cairo_image_surface_get_width(picture) <= 0) {
            std::fprintf(stderr, "screensheet: %s cannot be read; left out\n", path.c_str());
            cairo_surface_destroy(picture);
            continue;
        }
        const double scale = static_cast<double>(width) / cairo_image_surface_get_width(picture);
        // Rounds to the nearest pixel: a 1080x1920 picture at width 216 has scale 0.2 and height
        // 384. The tallest result becomes the picture height of each row.
        const int h = static_cast<int>(cairo_image_surface_get_height(picture) * scale + 0.5);
        if (h > cellHeight) cellHeight = h;
        shots.push_back({picture, label});
    }
    if (shots.empty()) return 1;

    const int gap = 16, labelHeight = 40, titleHeight = title.empty() ? 0 : 56;
    // Rounds up: 7 shots in 5 columns give (7 + 4) / 5 = 2 rows.
    const int rows = (static_cast<int>(shots.size()) + columns - 1) / columns;
    // A sheet with fewer shots than columns shrinks to fit: 3 shots at width 216 make it 16 + 3 *
    // 232 = 712 wide.
    const int used = static_cast<int>(shots.size()) < columns ? static_cast<int>(shots.size()) : columns;
    const int sheetW = gap + used * (width + gap);
    const int sheetH = titleHeight + gap + rows * (cellHeight + labelHeight + gap);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheetW, sheetH);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.18, 0.24);
    cairo_paint(cr);

    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* fontFace = nullptr;
    // The tests run left to right, and whatever was not reached stays null, which the cleanup at
    // the end relies on. If just the face fails to load, ft is still set and gets released there.
    if (!font.empty() && FT_Init_FreeType(&ft) == 0 && FT_New_Face(ft, font.c_str(), 0, &face) == 0) {
        fontFace = cairo_ft_font_face_create_for_ft_face(face, 0);
        cairo_set_font_face(cr, fontFace);
    } else {
        if (!font.empty())
            std::fprintf(stderr, "screensheet: font %s cannot be read; a plain one stands in\n",
                         font.c_str());
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    }

    // Centres the inked part of the text on cx. x_bearing is the gap from the pen to the ink, so
    // with width 100, bearing 4 and cx 124 the pen starts at 70 and the ink spans 74 to 174.
    // baseline is the y the letters stand on, not their middle.
    auto centred = [cr](const std::string& text, double cx, double baseline, double size) {
        cairo_set_font_size(cr, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, text.c_str(), &e);
        cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, baseline);
        cairo_show_text(cr, text.c_str());
    };
    if (!title.empty()) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        centred(title, sheetW / 2.0, 40, 28);
    }
    for (size_t i = 0; i < shots.size(); ++i) {
        // Fills row by row: in 5 columns, shot 7 lands in column 2 of row 1, at x = 16 + 2 * 232 =
        // 480.
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        const double x = gap + col * (width + gap);
        const double y = titleHeight + gap + row * (cellHeight + labelHeight + gap);
        const double scale = static_cast<double>(width) / cairo_image_surface_get_width(shots[i].picture);
        cairo_save(cr);
        // Translate comes before scale so that x and y stay in sheet pixels. The save and restore
        // around them keep the scaling away from the label.
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, shots[i].picture, 0, 0);
        // The filter belongs to the pattern that the line above installs, so it has to be set
        // after it.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.93, 0.95, 1.0);
        // Measured from the common cellHeight, not this picture's own height, so labels in a row
        // line up under pictures of different heights.
        centred(shots[i].label, x + width / 2.0, y + cellHeight + 26, 15);
        cairo_surface_destroy(shots[i].picture);
    }
    cairo_destroy(cr);
    // The status is kept until the cleanup is done, so a failed write releases everything too.
    const cairo_status_t written = cairo_surface_write_to_png(sheet, out.c_str());
    cairo_surface_destroy(sheet);
    // Released from the user down to what it rests on: the cairo face wraps the FreeType face,
    // which belongs to the library.
    if (fontFace) cairo_font_face_destroy(fontFace);
    if (face) FT_Done_Face(face);
    if (ft) FT_Done_FreeType(ft);
    if (written != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "screensheet: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
