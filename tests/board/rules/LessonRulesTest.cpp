// The lesson table and the shades around a hole, free of nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "board/rules/LessonRules.h"
#include "board/rules/ToolRules.h"

namespace {

TEST(LessonRules, TheShadesCoverTheWindowButTheHole) {
    struct Case {
        float hx, hy, hw, hh;
    };
    // Level 1's first hole, a column, a tool button at the bottom edge, and a hole past the edge.
    const Case cases[] = {
        {232.5f, 425, 150, 70}, {345, 500, 70, 375}, {109, 80, 108, 108}, {600, 30, 108, 108}};
    const float W = 614, H = 1091.5f;
    for (const Case& c : cases) {
        const auto shades = rules::shadeRects(W, H, c.hx, c.hy, c.hw, c.hh);
        // Every window point outside the hole lies in exactly one shade; none inside it does.
        for (float x = 1; x < W; x += 13.7f) {
            for (float y = 1; y < H; y += 17.3f) {
                int in = 0;
                for (const rules::ShadeRect& s : shades)
                    in +=
                        x > s.cx - s.w / 2 && x < s.cx + s.w / 2 && y > s.cy - s.h / 2 && y < s.cy + s.h / 2;
                const bool inHole =
                    x > c.hx - c.hw / 2 && x < c.hx + c.hw / 2 && y > c.hy - c.hh / 2 && y < c.hy + c.hh / 2;
                const bool onEdge =
                    std::abs(x - (c.hx - c.hw / 2)) < 0.01f || std::abs(x - (c.hx + c.hw / 2)) < 0.01f ||
                    std::abs(y - (c.hy - c.hh / 2)) < 0.01f || std::abs(y - (c.hy + c.hh / 2)) < 0.01f;
                if (onEdge) continue;
                EXPECT_EQ(in, inHole ? 0 : 1)
                    << "(" << x << ", " << y << ") hole at " << c.hx << ", " << c.hy;
            }
        }
        for (const rules::ShadeRect& s : shades) EXPECT_TRUE(s.w >= 0 && s.h >= 0);
    }
    // Their order: top-left, top, top-right, right, bottom-right, bottom, bottom-left, left.
    const auto s = rules::shadeRects(600, 1000, 300, 500, 100, 50);
    EXPECT_FLOAT_EQ(s[0].cx, 125);
    EXPECT_FLOAT_EQ(s[0].cy, 762.5f);
    EXPECT_FLOAT_EQ(s[1].w, 100);
    EXPECT_FLOAT_EQ(s[3].h, 50);
    EXPECT_FLOAT_EQ(s[5].cy, 237.5f);
    EXPECT_FLOAT_EQ(s[7].cx, 125);
}

TEST(LessonRules, TheToolLessonsAreTheToolsTutorialsAndEveryFlagIsOneLesson) {
    std::vector<int> flags;
    for (const rules::LessonInfo& lesson : rules::kLessons) {
        EXPECT_EQ(rules::lessonForLevel(lesson.level), &lesson);
        flags.push_back(lesson.flag);
        if (lesson.tool < 0) continue;
        const rules::ToolInfo& tool = rules::kTools[static_cast<size_t>(lesson.tool)];
        EXPECT_EQ(tool.tutorialLevel, lesson.level);
        EXPECT_EQ(tool.tutorialBit, lesson.flag);
        EXPECT_TRUE(lesson.atToolBar);
    }
    EXPECT_EQ(flags, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(rules::lessonForLevel(2), nullptr);
    EXPECT_EQ(rules::lessonForLevel(901), nullptr);
    // Lessons counted done by the catch-up are exactly the lessons below the highest open level.
    for (const rules::LessonInfo& lesson : rules::kLessons) {
        std::vector<bool> at(12, false), past(12, false);
        rules::catchUpGuideProgress(lesson.level, at);
        rules::catchUpGuideProgress(lesson.level + 1, past);
        EXPECT_FALSE(rules::guideFlag(at, lesson.flag)) << lesson.level;
        EXPECT_TRUE(rules::guideFlag(past, lesson.flag)) << lesson.level;
    }
}

TEST(LessonRules, FlagsPastTheListAreClearAndSettingOneGrowsIt) {
    std::vector<bool> guide;
    EXPECT_FALSE(rules::guideFlag(guide, 0));
    EXPECT_FALSE(rules::guideFlag(guide, -1));
    rules::setGuideFlag(guide, 9);
    EXPECT_EQ(guide.size(), 10u);
    EXPECT_TRUE(rules::guideFlag(guide, 9));
    EXPECT_FALSE(rules::guideFlag(guide, 8));
    rules::setGuideFlag(guide, -3);
    EXPECT_EQ(guide.size(), 10u);
}

}  // namespace
