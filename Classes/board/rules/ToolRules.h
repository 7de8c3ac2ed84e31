// The four power-up tools by their fixed index: what each may be used on, when each is locked,
// and the tutorial flags caught up from the player's progress. No nodes: the tool bar, the board,
// the bot and tests share these.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace rules {

// The index is the tool's place on the bar and in the save record's order of counts.
enum class Tool { Hammer = 0, Scissors = 1, Wand = 2, Bomb = 3 };
constexpr int kToolCount = 4;

struct ToolInfo {
    const char* item;   // the analytics item number, "1" to "4"
    const char* name;   // the scenario and bot name
    const char* icon;   // picture of the tool
    int tutorialBit;    // its lesson's flag in the saved guide progress
    int tutorialLevel;  // the level whose lesson introduces it
};

constexpr std::array<ToolInfo, kToolCount> kTools = {{
    {"1", "hammer", "Images/tools/chuizi.png", 4, 12},
    {"2", "scissors", "Images/tools/dazui.png", 5, 19},
    {"3", "wand", "Images/tools/mofabang.png", 6, 27},
    {"4", "bomb", "Images/tools/zhadan.png", 7, 31},
}};

constexpr bool isToolIndex(int index) { return index >= 0 && index < kToolCount; }
// The index of a tool named as in kTools ("hammer" ... "bomb"); -1 for any other name.
int toolIndexByName(const std::string& name);

// Whether a piece (its kind, whether it is already marked for clearing, its colour id) is a
// target the armed tool acts on. Anything else disarms the tool without spending it.
bool isToolTarget(Tool tool, int kind, bool selected, int colorId);

// Whether a piece of a target's row is taken by the scissors (balloons included, anchors and
// poison pieces left in place).
bool scissorsTakes(int kind, int colorId, bool visible);

// Sets the guide flags the player's highest open level implies (each lesson counts as done once
// the player has gone past its level), growing the list where it is shorter than a flag it
// needs. Returns whether any flag changed.
bool catchUpGuideProgress(int curStageID, std::vector<bool>& guide);

// A tool stays locked until its lesson is done, except on its own lesson's level.
bool isToolLocked(Tool tool, const std::vector<bool>& guide, int levelPlayed);

// The armature of the hammer's hit: the balloon's burst, else the burst named from the tint
// ("daochu/#97f56d" for the green piece's tint 151, 245, 109).
std::string hammerBurstName(int colorId, unsigned char red, unsigned char green, unsigned char blue);

}  // namespace rules
