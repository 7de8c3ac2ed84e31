// The tools' rules free of nodes: which pieces each tool acts on, the guide catch-up from the
// highest open level, the locks, and the hammer's burst names.
#include <gtest/gtest.h>

#include <vector>

#include "board/rules/Pieces.h"
#include "board/rules/ToolRules.h"

namespace {

using rules::Tool;

TEST(ToolRules, EachToolActsOnItsOwnPieces) {
    struct Case {
        int kind, colorId;
        bool selected;
        bool hammer, scissors, wand, bomb;
    };
    const Case cases[] = {
        {1, 6, false, true, true, true, true},                   // a red piece
        {1, pieces::kAnchor, false, false, false, false, true},  // anchors: only the bomb
        {1, pieces::kPoison, false, false, false, false, true},
        {1, pieces::kBalloon, false, true, true, false, true},  // balloons: not the wand
        {1, 6, true, false, false, false, false},               // already cleared
        {0, 0, false, false, false, false, false},              // outside cell
        {3, 0, false, false, false, false, false},              // hole
        {7, 0, false, false, false, false, false},              // slope
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::isToolTarget(Tool::Hammer, c.kind, c.selected, c.colorId), c.hammer)
            << c.kind << "/" << c.colorId;
        EXPECT_EQ(rules::isToolTarget(Tool::Scissors, c.kind, c.selected, c.colorId), c.scissors)
            << c.kind << "/" << c.colorId;
        EXPECT_EQ(rules::isToolTarget(Tool::Wand, c.kind, c.selected, c.colorId), c.wand)
            << c.kind << "/" << c.colorId;
        EXPECT_EQ(rules::isToolTarget(Tool::Bomb, c.kind, c.selected, c.colorId), c.bomb)
            << c.kind << "/" << c.colorId;
    }
    // The scissors take the row's visible pieces but anchors and poison.
    EXPECT_TRUE(rules::scissorsTakes(1, pieces::kBalloon, true));
    EXPECT_FALSE(rules::scissorsTakes(1, pieces::kAnchor, true));
    EXPECT_FALSE(rules::scissorsTakes(1, 3, false));
    EXPECT_FALSE(rules::scissorsTakes(3, 0, true));
}

TEST(ToolRules, TheGuideCatchesUpWithTheHighestOpenLevel) {
    struct Case {
        int stage;
        int flagsSet;  // flags 0 .. flagsSet-1 end up set, the rest stay clear
    };
    const Case cases[] = {{1, 0},  {2, 1},  {4, 1},  {5, 2},  {12, 4}, {13, 5},  {19, 5},
                          {20, 6}, {28, 7}, {32, 8}, {54, 9}, {61, 9}, {62, 10}, {100, 10}};
    for (const Case& c : cases) {
        std::vector<bool> guide(12, false);
        EXPECT_EQ(rules::catchUpGuideProgress(c.stage, guide), c.flagsSet > 0) << c.stage;
        for (int bit = 0; bit < 12; ++bit)
            EXPECT_EQ(guide[bit], bit < c.flagsSet) << c.stage << " bit " << bit;
    }
    // Flags already set stay set and report no change; a short list grows to the flags it needs.
    std::vector<bool> guide(12, true);
    EXPECT_FALSE(rules::catchUpGuideProgress(1, guide));
    EXPECT_FALSE(rules::catchUpGuideProgress(100, guide));
    std::vector<bool> shortList;
    EXPECT_TRUE(rules::catchUpGuideProgress(13, shortList));
    EXPECT_EQ(shortList, std::vector<bool>(5, true));
}

TEST(ToolRules, AToolIsLockedUntilItsLessonButOpenOnItsLessonLevel) {
    std::vector<bool> guide(12, false);
    for (int i = 0; i < rules::kToolCount; ++i) {
        const Tool tool = static_cast<Tool>(i);
        const rules::ToolInfo& info = rules::kTools[static_cast<size_t>(i)];
        EXPECT_TRUE(rules::isToolLocked(tool, guide, 1)) << info.name;
        EXPECT_FALSE(rules::isToolLocked(tool, guide, info.tutorialLevel)) << info.name;
        std::vector<bool> done = guide;
        done[static_cast<size_t>(info.tutorialBit)] = true;
        EXPECT_FALSE(rules::isToolLocked(tool, done, 1)) << info.name;
    }
    EXPECT_TRUE(rules::isToolLocked(Tool::Hammer, {}, 13));  // a list without the flag: not done
}

TEST(ToolRules, TheHammerBurstIsNamedFromTheTint) {
    EXPECT_EQ(rules::hammerBurstName(2, 151, 245, 109), "daochu/#97f56d");
    EXPECT_EQ(rules::hammerBurstName(6, 0, 0, 0), "daochu/#000000");
    EXPECT_EQ(rules::hammerBurstName(pieces::kBalloon, 0, 0, 0), "qiqiubaozha");
    EXPECT_EQ(rules::toolIndexByName("wand"), 2);
    EXPECT_EQ(rules::toolIndexByName("magicWand"), -1);
}

}  // namespace
