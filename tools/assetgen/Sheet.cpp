// The contact sheet: every picture of the tree and one frame of every armature on one labelled
// page, over a checkerboard so transparent parts show, for reviewing the art at a glance.
#include "Sheet.h"

#include "Animation.h"
#include "Jobs.h"

#include <algorithm>
#include <cstdio>

namespace assetgen {

namespace {

constexpr int kCellW = 136, kCellH = 156, kColumns = 16, kPad = 12;

void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int j = 0; j * 8 < h; ++j)
        for (int i = 0; i * 8 < w; ++i) {
            cairo_rectangle(cr, x + i * 8, y + j * 8, 8, 8);
            double v = ((i + j) % 2) ? 0.78 : 0.9;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

void label(cairo_t* cr, std::string s, double cx, double y) {
    if (s.rfind("Images/", 0) == 0) s = s.substr(7);
    double size = fitText(cr, s, 11, kCellW - 6);
    text(cr, s, size, cx, y, rgb255(40, 40, 60));
}

}  // namespace

bool writeSheet(const Output& out, const std::string& path) {
    std::vector<Thumb> thumbs = out.thumbs();
    struct Anim {
        const Export* e;
        const Armature* a;
    };
    std::vector<Anim> anims;
    for (const auto& e : armatureExports())
        for (const auto& a : e.armatures) anims.push_back({&e, &a});
    size_t cells = thumbs.size() + anims.size();
    int rows = int((cells + kColumns - 1) / kColumns);
    int w = kColumns * kCellW + 2 * kPad, h = rows * kCellH + 2 * kPad + 40;
    Pic sheet(w, h);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.99);
    cairo_paint(cr);
    text(cr, "Glim assets: " + std::to_string(thumbs.size()) + " pictures, " + std::to_string(anims.size()) +
                 " armatures (middle frame of \"play\")",
         18, kPad, kPad + 14, rgb255(40, 40, 60), 0, {}, -1);
    size_t i = 0;
    auto cell = [&](double& x, double& y) {
        x = kPad + double(i % kColumns) * kCellW;
        y = kPad + 40 + double(i / kColumns) * kCellH;
        ++i;
    };
    for (const auto& t : thumbs) {
        double x, y;
        cell(x, y);
        int tw = cairo_image_surface_get_width(t.image), th = cairo_image_surface_get_height(t.image);
        double ox = x + (kCellW - Output::kThumb) / 2.0, oy = y + 4;
        checker(cr, ox, oy, Output::kThumb, Output::kThumb);
        cairo_set_source_surface(cr, t.image, ox + (Output::kThumb - tw) / 2.0, oy + (Output::kThumb - th) / 2.0);
        cairo_paint(cr);
        label(cr, t.label, x + kCellW / 2.0, y + Output::kThumb + 14);
        text(cr, std::to_string(t.w) + " x " + std::to_string(t.h), 10, x + kCellW / 2.0, y + Output::kThumb + 28,
             rgb255(120, 120, 140));
    }
    for (const auto& an : anims) {
        double x, y;
        cell(x, y);
        double ox = x + (kCellW - Output::kThumb) / 2.0, oy = y + 4;
        checker(cr, ox, oy, Output::kThumb, Output::kThumb);
        cairo_save(cr);
        cairo_rectangle(cr, ox, oy, Output::kThumb, Output::kThumb);
        cairo_clip(cr);
        const Movement& m = an.a->movements.front();
        drawArmature(cr, *an.e, *an.a, m.frames / 2.0, ox + Output::kThumb / 2.0, oy + Output::kThumb / 2.0, 0.5);
        cairo_restore(cr);
        label(cr, an.a->name, x + kCellW / 2.0, y + Output::kThumb + 14);
        char info[64];
        std::snprintf(info, sizeof info, "%s: %.2f s%s", m.name.c_str(), double(m.frames) / m.fps, m.loop ? " loop" : "");
        text(cr, info, 10, x + kCellW / 2.0, y + Output::kThumb + 28, rgb255(120, 120, 140));
    }
    cairo_surface_flush(sheet.surface());
    return cairo_surface_write_to_png(sheet.surface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace assetgen
