// The contact sheet: every picture of the tree and one frame of every armature on one labelled
// page, over a checkerboard so transparent parts show, for reviewing the art at a glance.
#include "Sheet.h"

#include "Animation.h"
#include "Jobs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

// Sixteen cells of 136 and a margin of 12 on both sides make the sheet 2200 wide. The positions of
// the previews in writeSheet rely on that width.
constexpr int kCellW = 136, kCellH = 156, kColumns = 16, kPad = 12;

// Squares are laid from the top left and may run past the far edges, where the clip trims them: a
// width of 20 gets three squares reaching 24. The restore at the end is needed to remove that
// clip.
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

// Takes the string by value because it cuts it. Searching with rfind from position 0 matches at
// the very start only, and 7 is the length of the prefix, so "Images/grid/orange.png" becomes
// "grid/orange.png". The font size comes from fitText, given 11 and a width 6 less than the cell.
void label(cairo_t* cr, std::string s, double cx, double y) {
    if (s.rfind("Images/", 0) == 0) s = s.substr(7);
    double size = fitText(cr, s, 11, kCellW - 6);
    text(cr, s, size, cx, y, rgb255(40, 40, 60));
}

// One panel to stretch: cx, cy, cw and ch are in pixels of the source picture, w and h are the
// result. title must never be null, as its first character is read to decide whether to draw it;
// use "" for none.
struct Slice {
    const char* path;
    int cx, cy, cw, ch;  // centre rectangle
    int w, h;            // size the game stretches it to
    const char* title;
};

// The order is the order of placement on the sheet. A picture may appear more than once to show
// several sizes, as toolinfo-bg.png does at 428 and 336 wide. The paths are also passed on by
// sheetPreviewSources().
const Slice kSlices[] = {
    {"Images/dialog/startkuang.png", 20, 0, 16, 252, 400, 252, "Out of Moves."},
    {"Images/dialog/startkuang2.png", 20, 0, 16, 492, 520, 492, "DAILY BONUS"},
    {"Images/dialog/settingskuang.png", 20, 0, 16, 636, 520, 636, "SETTING"},
    {"Images/dialog/jiesuankuang.png", 20, 0, 16, 612, 520, 612, "LEVEL 12"},
    {"Images/dialog/buydialog/buy-back.png", 20, 0, 16, 472, 520, 472, "LEVEL 12 FAILED"},
    {"Images/uibg/postcard/postcardkuang.png", 20, 0, 16, 704, 562, 704, ""},
    {"Images/tools/toolinfo-bg.png", 50, 0, 20, 94, 428, 94, ""},
    {"Images/tools/toolinfo-bg.png", 50, 0, 20, 94, 336, 94, ""},
    {"Images/dialog/buydialog/store-back.png", 50, 0, 20, 66, 428, 66, ""},
    {"Images/tools/grid-cover.png", 20, 20, 30, 30, 225, 225, ""},
    {"Images/tools/grid-cover.png", 20, 20, 30, 30, 150, 70, ""},
    {"Images/highscore/topBG.png", 201, 0, 20, 210, 614, 190, "Best Score"},
    {"Images/uibg/postcard/postcardtop.png", 0, 0, 26, 90, 520, 90, "Achievements"},
    {"Images/slidemenu/BG.jpg", 10, 10, 16, 16, 300, 300, ""},
    {"Images/uibg/postcard/postcard_back.jpg", 10, 10, 44, 44, 300, 300, ""},
};

// Cuts the source into three columns and three rows and paints each patch into its own target box.
// Corners keep their size, edges stretch along one axis and the centre along both.
void nineSlice(cairo_t* cr, cairo_surface_t* src, const Slice& s, double x, double y) {
    int W = cairo_image_surface_get_width(src), H = cairo_image_surface_get_height(src);
    // Trims the centre so that it ends within the picture, which keeps the cut positions in order
    // as long as cx and cy lie inside it.
    int cw = std::min(s.cw, W - s.cx), ch = std::min(s.ch, H - s.cy);
    int sx[4] = {0, s.cx, s.cx + cw, W}, sy[4] = {0, s.cy, s.cy + ch, H};
    // The outer columns keep their source width and the middle takes the rest. With cx = 20, cw =
    // 16, a source 56 wide and a target of 400, the cuts 0, 20, 36, 56 map to 0, 20, 380, 400.
    double dx[4] = {0, double(s.cx), s.w - double(W - s.cx - cw), double(s.w)};
    double dy[4] = {0, double(s.cy), s.h - double(H - s.cy - ch), double(s.h)};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            double sw = sx[i + 1] - sx[i], sh = sy[j + 1] - sy[j];
            double ddw = dx[i + 1] - dx[i], ddh = dy[j + 1] - dy[j];
            // Empty patches are normal: a slice with cy = 0 has no top row. Skipping them also
            // prevents a division by zero in the scale below, and drops the middle when the target
            // is smaller than the two margins.
            if (sw <= 0 || sh <= 0 || ddw <= 0 || ddh <= 0) continue;
            cairo_save(cr);
            cairo_rectangle(cr, x + dx[i], y + dy[j], ddw, ddh);
            cairo_clip(cr);
            cairo_translate(cr, x + dx[i], y + dy[j]);
            cairo_scale(cr, ddw / sw, ddh / sh);
            // The origin is already at the patch's target corner, so shifting the picture by minus
            // the cut position brings the wanted part there. The clip hides the rest of the
            // picture.
            cairo_set_source_surface(cr, src, -sx[i], -sy[j]);
            // The extend mode belongs to the pattern that the line above has just created, so it
            // must be set after it. It repeats the border pixels when scaling samples beyond the
            // picture, where the edge would otherwise fade to transparent.
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
}

// Draws a picture by its centre, turned and scaled about that point. A null surface is skipped, so
// a picture that could not be fetched leaves a gap in the preview and nothing else.
void place(cairo_t* cr, cairo_surface_t* s, double cx, double cy, double scale = 1, double rotation = 0) {
    if (!s) return;
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rotation);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s, -w / 2.0, -h / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// A board as the game lays it out (75-unit cells, pieces, ice, holes, a slope, the bars).
void boardPreview(cairo_t* cr, const Output& out, double x, double y) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, 614, 1024);
    cairo_clip(cr);
    place(cr, out.full("Images/gamebg/blue.jpg"), 307, 512);
    place(cr, out.full("Images/gametop/top-frame.png"), 307, 52);
    text(cr, "LEVEL 12", 26, 307, 18, pal::white);
    place(cr, out.full("Images/gametop/menu-btn.png"), 614 - 3 - 48, 6 + 48);
    text(cr, "Moves", 20, 614 - 51, 6 + 96 - 24, pal::white);
    text(cr, "18", 50, 614 - 51, 40, pal::white);
    place(cr, out.full("Images/gameball/red.png"), 307 - 41, 38 + 20);
    text(cr, "3/25", 22, 307 - 41, 92, pal::white);
    place(cr, out.full("Images/gameball/ice1.png"), 307 + 41, 38 + 20);
    text(cr, "8/8", 22, 307 + 41, 92, pal::white);
    place(cr, out.full("Images/gametop/score-frame.png"), 307, 86 + 61);
    text(cr, "1250", 40, 307, 86 + 122 - 22, pal::white);
    place(cr, out.full("Images/gametop/progress-down.png"), 307, 116 + 12);
    // The fill picture is full length and gets cut to 177 units, 30 past the first star at 147.
    // The clip has its own save so that the stars drawn next are not cut as well.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 116, 307 - 160 + 30, 24);  // the fill just past the first star
    cairo_clip(cr);
    place(cr, out.full("Images/gametop/progress-up.png"), 307, 116 + 12);
    cairo_restore(cr);
    place(cr, out.full("Images/gametop/progress-star-up.png"), 307 - 160, 120 + 19);
    place(cr, out.full("Images/gametop/progress-star-down.png"), 307, 127 + 19);
    place(cr, out.full("Images/gametop/progress-star-down.png"), 307 + 160, 120 + 19);
    // One character per cell, eight to a row, top row first. Digits are piece ids and X is id 10,
    // which has no single digit; h is a hole, i a covered piece, and the other letters pick one
    // picture each.
    const char* board[7] = {"12345abc", "6789X123", "45pp6789", "hhh12sb3",
                            "h1h45678", "hhh9X123", "4i5i6i78"};
    const char* names[10] = {"pink2", "green", "yellow", "orange", "pink",
                             "red",   "blue",  "purple", "grey",   "bluepurple"};
    // The positions are cell centres. The integer division 525 / 2 gives 262, so columns run from
    // 45 to 570 and rows from 299 to 749, with the middle row at 524.
    double x0 = 307 - 7 * 75 / 2, y0 = 524 - 3 * 75;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 8; ++c) {
            char k = board[r][c];
            double px = x0 + c * 75, py = y0 + r * 75;
            auto ball = [&](int id) {
                std::string n = std::string("Images/gameball/") + names[id - 1] + ".png";
                place(cr, out.full(n), px, py);
            };
            if (k >= '1' && k <= '9') ball(k - '0');
            else if (k == 'X') ball(10);
            else if (k == 'a') place(cr, out.full("Images/gameball/anchor.png"), px, py);
            else if (k == 'p') place(cr, out.full("Images/gameball/duye.png"), px, py);
            else if (k == 'b') place(cr, out.full("Images/gameball/snow.png"), px, py, 0.8);
            else if (k == 'c') place(cr, out.full("Images/gameball/black.png"), px, py);
            else if (k == 's') place(cr, out.full("Images/gameball/sanjiao.png"), px, py, 1.8);
            else if (k == 'i') {
                // The column varies the piece under the cover: columns 1, 3 and 5 of the last row
                // give ids 5, 4 and 6.
                ball(4 + c % 3);
                // Cover and crack are joined in a group and faded once, at 150 / 255. Fading each
                // alone would let the cover show through the crack, and the piece below must stay
                // at full strength.
                cairo_push_group(cr);
                place(cr, out.full("Images/grid/orange.png"), px, py);
                if (c == 3) place(cr, out.full("Images/grid/crack2.png"), px, py);
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, 150 / 255.0);
            } else if (k == 'h') {
                // Cells beyond the board count as not being holes, so a hole at the edge still
                // gets its border. The range tests come first and stop the lookup from reading
                // outside the strings.
                auto hole = [&](int rr, int cc) {
                    return rr >= 0 && rr < 7 && cc >= 0 && cc < 8 && board[rr][cc] == 'h';
                };
                bool L = hole(r, c - 1), R = hole(r, c + 1), U = hole(r - 1, c), D = hole(r + 1, c);
                // Maps the four neighbours to a border picture, with left = 8, right = 4, up = 2
                // and down = 1. The hole at row 3, column 0 has holes to its right and below, so 4
                // + 1 = 5 selects border_6. Each number from 1 to 16 occurs once, so all sixteen
                // pictures can be asked for.
                const int table[16] = {1, 5, 3, 16, 4, 6, 9, 11, 2, 7, 8, 13, 15, 12, 10, 14};
                int n = table[(L ? 8 : 0) | (R ? 4 : 0) | (U ? 2 : 0) | (D ? 1 : 0)];
                place(cr, out.full("Images/grid/border_" + std::to_string(n) + ".png"), px, py, 1.875);
                // Four side neighbours cannot reveal a missing diagonal, so an inner corner is
                // added where two adjoining sides are holes and the cell between them is not. At
                // row 3, column 0 that is the cell at row 4, column 1, and the corner is turned by
                // pi to point right and down.
                auto corner = [&](bool a, bool b, bool diag, double rot) {
                    if (a && b && !diag) place(cr, out.full("Images/grid/border_17.png"), px, py, 1.875, rot);
                };
                corner(L, U, hole(r - 1, c - 1), 0);
                corner(R, U, hole(r - 1, c + 1), M_PI / 2);
                corner(R, D, hole(r + 1, c + 1), M_PI);
                corner(L, D, hole(r + 1, c - 1), -M_PI / 2);
            }
        }
    const char* icons[4] = {"chuizi", "dazui", "mofabang", "zhadan"};
    for (int i = 0; i < 4; ++i) {
        // The buttons are centred at x = 109, 241, 373 and 505. The index then selects a state for
        // each, so the row shows the clicked picture, the lock and the overlay side by side.
        double bx = 307 - 198 + i * 132, by = 1024 - 30 - 51;
        place(cr, out.full(i == 1 ? "Images/tools/daoju-btn-click.png" : "Images/tools/daoju-btn.png"), bx,
              by);
        place(cr, out.full(std::string("Images/tools/") + icons[i] + ".png"), bx, by, 0.65);
        if (i == 3) place(cr, out.full("Images/tools/lock.png"), bx, by);
        if (i == 0 || i == 2) place(cr, out.full("Images/tools/zhezhao.png"), bx, by);
        cairo_surface_t* badge = out.full("Images/tools/tooltip.png");
        place(cr, badge, bx + 40, by + 36);
        cairo_surface_t* digits = out.full("fonts/itemnumberlist.png");
        if (digits) {
            cairo_save(cr);
            cairo_rectangle(cr, bx + 40 - 12, by + 36 - 15, 24, 30);
            cairo_clip(cr);
            // The strip holds glyphs 24 wide. Shifting it left by 24 * (i + 1) under the clipped
            // window shows glyph i + 1, so the first button skips the glyph at index 0.
            cairo_set_source_surface(cr, digits, bx + 40 - 12 - 24 * (i + 1), by + 36 - 15);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    place(cr, out.full("Images/tools/toolinfo-btn.png"), 307 + 198 + 51 + 10 + 23, 1024 - 30 - 23);
    cairo_restore(cr);
}

// The foot of the map: the first two tiles, the level buttons on their points, a marker.
void mapPreview(cairo_t* cr, const Output& out, double x, double y) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, 614, 1024);
    cairo_clip(cr);
    // Canvas x = map x - 77; tile 1 spans map x 0-512, tile 2 512-1024, both map y 0-1024.
    place(cr, out.full("Images/uibg/bg_1.jpg"), 256 - 77, 512);
    place(cr, out.full("Images/uibg/bg_2.jpg"), 768 - 77, 512);
    const int pts[10][2] = {{270, 140}, {349, 270}, {444, 379}, {522, 486}, {542, 628},
                            {418, 705}, {278, 662}, {152, 723}, {215, 858}, {326, 966}};
    for (int i = 0; i < 10; ++i) {
        // The points count y upwards from the bottom of the map, while the canvas counts
        // downwards: the first one, at 140, is drawn at 884.
        double px = pts[i][0], py = 1024 - pts[i][1];
        // Six levels are open and the first five also carry stars, cycling through pictures 1, 2,
        // 3, 1, 2. The sixth stands for the level being played, so it has no stars and its number
        // is not lowered by 5.
        bool open = i < 6;
        place(cr, out.full(open ? "Images/uibg/stage2.png" : "Images/uibg/stage1.png"), px, py);
        if (i < 5)
            place(cr, out.full("Images/uibg/star_" + std::to_string(i % 3 + 1) + ".png"), px, py - 44 + 17);
        if (open) text(cr, std::to_string(i + 1), 36, px, py + (i < 5 ? 5 : 0), pal::white);
    }
    // The portrait goes down before the marker so that the marker's picture lies over it. Both
    // follow point 5, the last open level.
    place(cr, out.full("Images/highscore/touxiang_default.jpg"), pts[5][0], 1024 - pts[5][1] - 100 - 12);
    place(cr, out.full("Images/uibg/zuobiao.png"), pts[5][0], 1024 - pts[5][1] - 100);
    cairo_restore(cr);
}

}  // namespace

// Lists the paths that the previews and nine-slices fetch through out.full(). A picture newly used
// in a preview has to be added here too, to keep the two in step. Entries can repeat, because
// kSlices names some pictures twice.
std::vector<std::string> sheetPreviewSources() {
    std::vector<std::string> v;
    for (const auto& s : kSlices) v.push_back(s.path);
    for (const char* p : {"Images/gamebg/blue.jpg",
                          "Images/gametop/top-frame.png",
                          "Images/gametop/menu-btn.png",
                          "Images/gametop/score-frame.png",
                          "Images/gametop/progress-down.png",
                          "Images/gametop/progress-up.png",
                          "Images/gametop/progress-star-up.png",
                          "Images/gametop/progress-star-down.png",
                          "Images/gameball/anchor.png",
                          "Images/gameball/duye.png",
                          "Images/gameball/snow.png",
                          "Images/gameball/black.png",
                          "Images/gameball/sanjiao.png",
                          "Images/gameball/ice1.png",
                          "Images/grid/orange.png",
                          "Images/grid/crack2.png",
                          "Images/grid/border_17.png",
                          "Images/tools/daoju-btn.png",
                          "Images/tools/daoju-btn-click.png",
                          "Images/tools/chuizi.png",
                          "Images/tools/dazui.png",
                          "Images/tools/mofabang.png",
                          "Images/tools/zhadan.png",
                          "Images/tools/lock.png",
                          "Images/tools/zhezhao.png",
                          "Images/tools/tooltip.png",
                          "fonts/itemnumberlist.png",
                          "Images/tools/toolinfo-btn.png",
                          "Images/uibg/bg_1.jpg",
                          "Images/uibg/bg_2.jpg",
                          "Images/uibg/stage1.png",
                          "Images/uibg/stage2.png",
                          "Images/uibg/star_1.png",
                          "Images/uibg/star_2.png",
                          "Images/uibg/star_3.png",
                          "Images/highscore/touxiang_default.jpg",
                          "Images/uibg/zuobiao.png"})
        v.push_back(p);
    for (const char* n :
         {"pink2", "green", "yellow", "orange", "pink", "red", "blue", "purple", "grey", "bluepurple"})
        v.push_back(std::string("Images/gameball/") + n + ".png");
    for (int i = 1; i <= 16; ++i) v.push_back("Images/grid/border_" + std::to_string(i) + ".png");
    return v;
}

// Lays out one cell per thumbnail and then one per armature, with the previews at game size
// underneath. The height is worked out from the number of cells before the surface is created, so
// both lists must be complete first. Returns true only if the PNG was written.
bool writeSheet(const Output& out, const std::string& path) {
    std::vector<Thumb> thumbs = out.thumbs();
    // Holds pointers into what armatureExports() returns, so those objects must stay in place
    // until the armatures have been drawn below.
    struct Anim {
        const Export* e;
        const Armature* a;
    };
    std::vector<Anim> anims;
    for (const auto& e : armatureExports())
        for (const auto& a : e.armatures) anims.push_back({&e, &a});
    size_t cells = thumbs.size() + anims.size();
    // Rounds up so that a partly filled last row gets its space: 33 cells give (33 + 15) / 16 = 3
    // rows.
    int rows = int((cells + kColumns - 1) / kColumns);
    const int previewTop = rows * kCellH + 2 * kPad + 60;
    int w = kColumns * kCellW + 2 * kPad, h = previewTop + 2100;
    Pic sheet(w, h);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.99);
    cairo_paint(cr);
    text(cr,
         "Glim assets: " + std::to_string(thumbs.size()) + " pictures, " + std::to_string(anims.size()) +
             " armatures (middle frame of \"play\")",
         18, kPad, kPad + 14, rgb255(40, 40, 60), 0, {}, -1);
    size_t i = 0;
    // Hands out the next cell's corner and advances the counter shared by both loops, so armatures
    // carry on right after the last thumbnail. Cell 17 is column 1 of row 1, at x = 12 + 136 = 148
    // and y = 52 + 156 = 208.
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
        cairo_set_source_surface(cr, t.image, ox + (Output::kThumb - tw) / 2.0,
                                 oy + (Output::kThumb - th) / 2.0);
        cairo_paint(cr);
        label(cr, t.label, x + kCellW / 2.0, y + Output::kThumb + 14);
        text(cr, std::to_string(t.w) + " x " + std::to_string(t.h), 10, x + kCellW / 2.0,
             y + Output::kThumb + 28, rgb255(120, 120, 140));
    }
    for (const auto& an : anims) {
        double x, y;
        cell(x, y);
        double ox = x + (kCellW - Output::kThumb) / 2.0, oy = y + 4;
        checker(cr, ox, oy, Output::kThumb, Output::kThumb);
        cairo_save(cr);
        cairo_rectangle(cr, ox, oy, Output::kThumb, Output::kThumb);
        cairo_clip(cr);
        // Uses the first movement whatever it is called, and needs the armature to have at least
        // one. The caption below prints its real name.
        const Movement& m = an.a->movements.front();
        // Fit the pose's bounding box into the cell.
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const Pose& p : poseAt(*an.a, m, m.frames / 2.0))
            for (const auto& f : an.e->frames)
                if (f.name == p.frame) {
                    double hw = f.w * std::abs(p.key.scaleX) / 2, hh = f.h * std::abs(p.key.scaleY) / 2;
                    // Takes the longer half side for both axes, so a part turned by a quarter
                    // still fits: a 40 x 20 frame counts 20 in each direction. The absolute values
                    // above are for mirrored parts, whose scale is negative.
                    double r = std::max(hw, hh);
                    minX = std::min(minX, p.key.x - r);
                    maxX = std::max(maxX, p.key.x + r);
                    minY = std::min(minY, p.key.y - r);
                    maxY = std::max(maxY, p.key.y + r);
                }
        // The 1.0 prevents a division by zero. If no pose matches a frame, the starting limits
        // give a negative size, so the extent becomes 1 and the middle works out as 0.
        double extent = std::max({maxX - minX, maxY - minY, 1.0});
        // Only ever shrinks: small armatures stay at their own size, larger ones are reduced to
        // leave 4 units free on each side.
        double k = std::min(1.0, (Output::kThumb - 8) / extent);
        double midX = (minX + maxX) / 2, midY = (minY + maxY) / 2;
        // Moves the middle of the box to the middle of the cell. midX is subtracted but midY
        // added, because pose y counts upwards and the sheet's y downwards.
        drawArmature(cr, *an.e, *an.a, m.frames / 2.0, ox + Output::kThumb / 2.0 - midX * k,
                     oy + Output::kThumb / 2.0 + midY * k, k);
        cairo_restore(cr);
        label(cr, an.a->name, x + kCellW / 2.0, y + Output::kThumb + 14);
        char info[64];
        // The cast keeps the division from being done in integers: 45 frames at 30 per second read
        // "1.50 s". A long movement name is cut to fit the buffer.
        std::snprintf(info, sizeof info, "%s: %.2f s%s", m.name.c_str(), double(m.frames) / m.fps,
                      m.loop ? " loop" : "");
        text(cr, info, 10, x + kCellW / 2.0, y + Output::kThumb + 28, rgb255(120, 120, 140));
    }
    // Previews: a board and the map's foot at game size, then the nine-slices at their sizes.
    text(cr,
         "Previews at game size: a board, the foot of the map, the nine-slice panels as the game stretches "
         "them",
         18, kPad, previewTop - 20, rgb255(40, 40, 60), 0, {}, -1);
    boardPreview(cr, out, kPad, previewTop);
    mapPreview(cr, out, kPad + 640, previewTop);
    // Cursor for packing the panels into the area from x = 1292 to the right margin, left to right
    // and then down. rowH remembers the tallest panel in the current row.
    double sx = kPad + 1280, sy = previewTop, rowH = 0;
    for (const auto& s : kSlices) {
        cairo_surface_t* src = out.full(s.path);
        // Skipping before the cursor moves means that a missing picture leaves no hole in the row.
        if (!src) continue;
        double k = s.h > 400 ? 0.5 : 1.0;
        double dw = s.w * k, dh = s.h * k;
        // Wraps when the panel would cross the right margin at 2188. The first two take 400 and
        // 260 plus gaps of 16, so the third would start at 1984 and end at 2244; it moves down by
        // the row's 252 plus 30 for the captions.
        if (sx + dw > w - kPad) {
            sx = kPad + 1280;
            sy += rowH + 30;
            rowH = 0;
        }
        if (sy + dh > h) break;
        cairo_save(cr);
        cairo_translate(cr, sx, sy);
        cairo_scale(cr, k, k);
        nineSlice(cr, src, s, 0, 0);
        if (*s.title) text(cr, s.title, 44, s.w / 2.0, 16 + 22, pal::white);
        cairo_restore(cr);
        std::string name = s.path;
        // Written after the restore, so the caption keeps its size under half-scale panels. If a
        // path had no slash, rfind would give npos, and adding 1 wraps to 0, which keeps the whole
        // name.
        text(cr, name.substr(name.rfind('/') + 1) + " " + std::to_string(s.w) + "x" + std::to_string(s.h), 11,
             sx + dw / 2, sy + dh + 10, rgb255(40, 40, 60));
        sx += dw + 16;
        rowH = std::max(rowH, dh);
    }
    // Finishes pending drawing before the pixels are read for the file. A failed write, such as to
    // a folder that does not exist, comes back as false.
    cairo_surface_flush(sheet.surface());
    return cairo_surface_write_to_png(sheet.surface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace assetgen
