// Tool targets, locks and the guide catch-up.
#include "board/rules/ToolRules.h"

#include <cstdio>

#include "board/rules/Pieces.h"

namespace rules {

namespace {

// The level each guide flag's lesson is on, in flag order: once the player's highest open level
// is past it, the lesson counts as done.
constexpr int kLessonLevels[] = {1, 4, 8, 11, 12, 19, 27, 31, 53, 61};

// A list too short to hold the flag reads as clear, so an empty guide leaves the tools locked
// outside their lesson levels.
bool flagSet(const std::vector<bool>& guide, int bit) {
    return bit >= 0 && static_cast<size_t>(bit) < guide.size() && guide[static_cast<size_t>(bit)];
}

}  // namespace

int toolIndexByName(const std::string& name) {
    for (int i = 0; i < kToolCount; ++i)
        if (name == kTools[static_cast<size_t>(i)].name) return i;
    return -1;
}

// The tools differ in which colours they refuse: the bomb accepts every colour, the wand refuses
// anchors, poison and balloons, and the scissors and hammer refuse anchors and poison but accept
// balloons.
bool isToolTarget(Tool tool, int kind, bool selected, int colorId) {
    if (!pieces::canLink(kind) || selected) return false;
    switch (tool) {
        case Tool::Bomb:
            return true;
        case Tool::Wand:
            return !pieces::isUnlinkableColour(colorId);
        case Tool::Scissors:
        case Tool::Hammer:
            return !pieces::isAnchor(colorId) && !pieces::isPoison(colorId);
    }
    return false;
}

bool scissorsTakes(int kind, int colorId, bool visible) {
    return pieces::canLink(kind) && !pieces::isAnchor(colorId) && !pieces::isPoison(colorId) && visible;
}

bool catchUpGuideProgress(int curStageID, std::vector<bool>& guide) {
    bool changed = false;
    for (int bit = 0; bit < static_cast<int>(std::size(kLessonLevels)); ++bit) {
        // The levels ascend, so the first one not yet passed ends the loop. At curStageID 12 flags
        // 0 to 3 are set; flag 4, on level 12 itself, needs 13.
        if (curStageID <= kLessonLevels[bit]) break;
        if (guide.size() <= static_cast<size_t>(bit)) guide.resize(static_cast<size_t>(bit) + 1, false);
        if (!guide[static_cast<size_t>(bit)]) {
            guide[static_cast<size_t>(bit)] = true;
            changed = true;
        }
    }
    return changed;
}

bool isToolLocked(Tool tool, const std::vector<bool>& guide, int levelPlayed) {
    const ToolInfo& info = kTools[static_cast<size_t>(tool)];
    // For the hammer (flag 4, level 12) with its flag clear, level 12 is open while 11 and 13 are
    // locked.
    return !flagSet(guide, info.tutorialBit) && levelPlayed != info.tutorialLevel;
}

std::string hammerBurstName(int colorId, unsigned char red, unsigned char green, unsigned char blue) {
    if (pieces::isBalloon(colorId)) return "qiqiubaozha";
    char name[32];
    // Two digits per channel keep leading zeros, so tint 0, 245, 9 gives "daochu/#00f509". The
    // name takes 14 characters plus the terminator, well within the buffer.
    std::snprintf(name, sizeof name, "daochu/#%02x%02x%02x", red, green, blue);
    return name;
}

}  // namespace rules
