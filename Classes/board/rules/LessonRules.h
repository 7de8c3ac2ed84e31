// The ten lessons by level: which guide flag each one sets, where its first frame (the hole) goes
// and how the eight shades around a hole are laid out. No nodes: the board, the cover, the bot and
// tests share these.
#pragma once

#include <array>
#include <vector>

namespace rules {

struct LessonInfo {
    int level;
    int flag;         // its flag in the saved guide progress
    float holeWidth;  // the first hole's content size
    float holeHeight;
    // Cell lessons: the hole's centre is the board's origin plus (dx, dy). Tool lessons: the hole
    // is placed at the bottom of the board layer with the offset (dx, dy).
    bool atToolBar;
    float dx;
    float dy;
    int tool;  // the tool it teaches (index as in kTools), -1 for a linking lesson
};

constexpr int kLessonCount = 10;

inline constexpr std::array<LessonInfo, kLessonCount> kLessons = {{
    {1, 0, 150, 70, false, 37.5f, 75, -1},
    {4, 1, 150, 150, false, 37.5f, 262.5f, -1},
    {8, 2, 225, 225, false, 75, 300, -1},
    {11, 3, 150, 70, false, 112.5f, 0, -1},
    {12, 4, 108, 108, true, -198, 26, 0},
    {19, 5, 108, 108, true, -66, 26, 1},
    {27, 6, 108, 108, true, 66, 26, 2},
    {31, 7, 108, 108, true, 198, 26, 3},
    {53, 8, 70, 150, false, 0, 262.5f, -1},
    {61, 9, 150, 70, false, 112.5f, 75, -1},
}};

// The lesson taught on `level`, or nullptr when the level has none.
const LessonInfo* lessonForLevel(int level);

// Flag `flag` of the guide progress; a flag past the end of the list is clear.
bool guideFlag(const std::vector<bool>& guide, int flag);
// Sets it, growing the list where it is shorter.
void setGuideFlag(std::vector<bool>& guide, int flag);

// One shade: its centre and size.
struct ShadeRect {
    float cx, cy, w, h;
};

// The eight shades that darken a W x H window around the hole centred at (hx, hy) of size
// hw x hh, in the order top-left, top, top-right, right, bottom-right, bottom, bottom-left, left.
// Together they cover the window except the hole. A hole reaching past the window's edge gives
// shades of no size on that side rather than negative ones.
std::array<ShadeRect, 8> shadeRects(float W, float H, float hx, float hy, float hw, float hh);

}  // namespace rules
