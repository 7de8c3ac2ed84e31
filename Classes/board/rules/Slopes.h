// How pieces move past slopes: which cells a gravity pass may move, and which neighbour of a gap
// feeds it with a slide. Gravity, the post-move check and the level compiler share these rules.
#pragma once

#include "board/rules/Pieces.h"

namespace rules {

// Only pieces move: outside cells, holes and slopes stay where the level put them, a gap has
// nothing to move and a resting balloon holds its place.
constexpr bool canMove(int kind, bool selected, bool balloon) {
    return !pieces::isBlockingKind(kind) && !pieces::isPenetrableKind(kind) && !selected && !balloon;
}

// A gap is fed sideways by the piece resting on a slope left of it (sliding down to the right)
// or on a mirrored slope right of it (sliding down to the left).
constexpr bool feedsGapOnItsRight(int kind) { return kind == pieces::kSlope; }
constexpr bool feedsGapOnItsLeft(int kind) { return kind == pieces::kMirroredSlope; }

}  // namespace rules
