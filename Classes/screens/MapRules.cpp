// The level coordinates of the map and the rules that read them.
#include "screens/MapRules.h"

#include <cstdio>

#include "screens/MapPoints.h"

namespace maprules {

// Plain functions without state that turn progress and friend lists into what the map shows.
// clampLevel() guards the table index in levelPoint() and the keys in markerStacks(), so a stray
// level lands on 1 or 100 instead of outside the table. levelButtons() bounds its own loop by
// kLevels.
int clampLevel(int level) { return level < 1 ? 1 : level > kLevels ? kLevels : level; }

gx::Vec2 levelPoint(int level) {
    const int i = clampLevel(level) - 1;
    return {static_cast<float>(kLevelPoints[i][0]), static_cast<float>(kLevelPoints[i][1])};
}

// The order of the cases matters, and the last one to set curStageID wins. With complete = {true,
// true, false, false}, levels 1 and 2 open with their stars, level 3 opens and becomes current,
// and level 4 stays closed.
LevelButtons levelButtons(const std::vector<bool>& complete, const std::vector<int>& stars, int curStageID) {
    LevelButtons out;
    out.curStageID = curStageID;
    const size_t n = complete.size() < static_cast<size_t>(kLevels) ? complete.size() : kLevels;
    out.buttons.resize(n);
    for (size_t i = 0; i < n; ++i) {
        LevelButtonState& b = out.buttons[i];
        const int level = static_cast<int>(i) + 1;
        if (i == 0 && !complete[0]) {
            b.open = true;
            out.curStageID = 1;
        } else if (i + 1 == n && complete[i]) {
            b.open = true;
            out.curStageID = level;
        } else if (complete[i]) {
            b.open = true;
            // The stars list may be shorter than the progress list; a missing count reads as 0.
            const int s = i < stars.size() ? stars[i] : 0;
            b.stars = s < 0 ? 0 : s > 3 ? 3 : s;
        } else if (i > 0 && complete[i - 1]) {
            b.open = true;
            out.curStageID = level;
        }
    }
    return out;
}

MarkerStacks markerStacks(int playerLevel, const std::string& playerPicture,
                          const std::vector<Friend>& friends) {
    MarkerStacks stacks;
    stacks[clampLevel(playerLevel)].push_back(playerPicture);
    for (const Friend& f : friends) {
        if (f.level <= 0) continue;
        stacks[clampLevel(f.level)].push_back(f.picture);
    }
    return stacks;
}

gx::Vec2 markerPosition(int index, bool spread) {
    return {37, 48 + (spread ? 92.0f : 10.0f) * static_cast<float>(index)};
}

float scrollToLevel(int level, float windowHeight) {
    if (level < 1) return 0;
    // A level at y 700 in a window 1136 high gives 700 - 568 = 132; one at y 500 would give -68
    // and so stays at 0.
    const float d = levelPoint(level).y - windowHeight / 2;
    return d > 0 ? d : 0;
}

std::string countdownText(int lives, int64_t displayTime) {
    if (lives == 5) return "FULL";
    if (lives > 5) return "";
    // A negative time shows as 00:00, 125 as 02:05, and 6000 as 100:00, since minutes are not
    // folded into hours.
    const int64_t t = displayTime < 0 ? 0 : displayTime;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(t / 60),
                  static_cast<long long>(t % 60));
    return text;
}

}  // namespace maprules
