// Which targets one event of the board advances: a cleared piece (with the ice cell it broke, if
// any) or an anchor leaving through the bottom row. Clearing and the anchor count share it.
#pragma once

#include "board/rules/Pieces.h"

namespace rules {

// Ice targets count broken ice cells; every other target counts pieces of its colour id, so an
// anchor target counts anchors, cleared or leaving at the bottom alike.
constexpr bool advancesTarget(int targetType, int targetId, int colorId, bool iceBroken) {
    return pieces::isIceTarget(targetType) ? iceBroken : targetId == colorId;
}

// An anchor leaving through the bottom row steps every target that names the anchor, whatever its
// type: the bottom-row count has always looked at the id alone, and saved progress was made by it.
constexpr bool anchorLeavingAdvances(int /*targetType*/, int targetId) { return targetId == pieces::kAnchor; }

}  // namespace rules
