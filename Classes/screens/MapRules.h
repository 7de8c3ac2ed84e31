// The map's rules, free of nodes: where each level stands, which levels are open and where the
// player's marker goes, how the markers of several people stack, and the lives countdown text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace maprules {

constexpr int kLevels = 100;
constexpr float kMapWidth = 768;
constexpr float kMapHeight = 12032;

// The fixed point of level n (1 to 100) on the map; a level outside is clamped into 1-100.
gx::Vec2 levelPoint(int level);
// A level number as the map can show it: 1 to 100 (0 or less is 1, above 100 is 100).
int clampLevel(int level);

struct LevelButtonState {
    bool open = false;
    int stars = 0;  // shown only on a completed level
};
struct LevelButtons {
    std::vector<LevelButtonState> buttons;  // entry i is level i + 1
    int curStageID = 0;                     // the level to play; unchanged (0) when no case sets it
};
// The button of every entry of the progress lists, and the curStageID the rules arrive at
// (`curStageID` is the value before, kept when no case sets it).
LevelButtons levelButtons(const std::vector<bool>& complete, const std::vector<int>& stars, int curStageID);

// The markers of one level: the pictures of the people standing there, the player first.
using MarkerStacks = std::map<int, std::vector<std::string>>;
struct Friend {
    int level = 0;        // the highest level the friend reached; 0 or less: not on the map
    std::string picture;  // "" for the default portrait
};
// The player stands at `playerLevel` (clamped; 0 puts the marker on level 1); each friend with a
// level above 0 joins the stack of the level (clamped to 100) in the order given.
MarkerStacks markerStacks(int playerLevel, const std::string& playerPicture,
                          const std::vector<Friend>& friends);
// Where marker i of a stack stands in its item: folded (10 apart) or spread out (92 apart).
gx::Vec2 markerPosition(int index, bool spread);

// The scroll that puts level `level` at the window's middle: its y minus half the window
// height when that is above 0, else 0 (the map's bottom).
float scrollToLevel(int level, float windowHeight);

// The head bar's countdown: "FULL" with 5 lives, "%02d:%02d" below (minutes, seconds), "" above 5.
std::string countdownText(int lives, int64_t displayTime);

}  // namespace maprules
