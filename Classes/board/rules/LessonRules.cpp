// The lesson table's look-ups and the shade layout around a hole.
#include "board/rules/LessonRules.h"

#include <algorithm>

namespace rules {

// Finds a lesson by exact level in the fixed table and keeps the guide progress as a list that may
// be shorter than the flag asked for. Reading past its end gives false, while setting a flag grows
// the list first. The shade layout is separate arithmetic on the hole's four edges.
const LessonInfo* lessonForLevel(int level) {
    for (const LessonInfo& lesson : kLessons)
        if (lesson.level == level) return &lesson;
    return nullptr;
}

bool guideFlag(const std::vector<bool>& guide, int flag) {
    return flag >= 0 && static_cast<size_t>(flag) < guide.size() && guide[static_cast<size_t>(flag)];
}

void setGuideFlag(std::vector<bool>& guide, int flag) {
    // Must come before the cast: -1 as size_t would ask resize for an enormous list.
    if (flag < 0) return;
    const size_t i = static_cast<size_t>(flag);
    if (guide.size() <= i) guide.resize(i + 1, false);
    guide[i] = true;
}

std::array<ShadeRect, 8> shadeRects(float W, float H, float hx, float hy, float hw, float hh) {
    // With W 640, hx 100 and hw 150, L is 25 and R is 175: the left shades are 25 wide, the right
    // ones 465 wide and centred at 407.5.
    const float L = hx - hw / 2, R = hx + hw / 2, B = hy - hh / 2, T = hy + hh / 2;
    auto size = [](float v) { return std::max(0.0f, v); };
    return {{
        {L / 2, (T + H) / 2, size(L), size(H - T)},
        {hx, (T + H) / 2, hw, size(H - T)},
        {(R + W) / 2, (T + H) / 2, size(W - R), size(H - T)},
        {(R + W) / 2, hy, size(W - R), hh},
        {(R + W) / 2, B / 2, size(W - R), size(B)},
        {hx, B / 2, hw, size(B)},
        {L / 2, B / 2, size(L), size(B)},
        {L / 2, hy, size(L), hh},
    }};
}

}  // namespace rules
