// How a cell code becomes a piece type code: the spawn-weight walk over a drawn number 1..100 and
// the resolution of random, fixed and special cells. Free functions, so the board and tests share them.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "board/LevelRecords.h"
#include "board/rules/Pieces.h"

namespace spawn {

constexpr int kAnchorColour = pieces::kAnchor;
constexpr int kAnchorType = pieces::kAnchorType;

// The most redraws of an anchor that may not enter before the cell takes its own colour instead.
// Only reached by weights that can do nothing but yield anchors; any other table ends its redraws
// long before (each draw has at least a 1 in 100 chance).
constexpr int kMaxAnchorRedraws = 10000;

// The colour id that owns `drawn` when the weights are walked in order with running sums (entry i
// owns the numbers above the sum before it, up to and including the sum with its own weight), or
// nothing when no entry owns it (weights adding up to less than `drawn`, or no weights).
std::optional<int> pickSpawnColour(const std::vector<JellyProbabilityConfig>& weights, int drawn);

// True when some number in 1..100 leads to a piece that is not an anchor (a colour, or the cell's
// own colour because no entry owns it).
bool canYieldNonAnchor(const std::vector<JellyProbabilityConfig>& weights);

// Draws one number in [lo, hi] (the board passes RandomGenerator::getInt).
using Draw = std::function<int(int lo, int hi)>;

// The piece type code for a cell code; the board's own getFinalType forwards here with
// anchorsAllowed = !initialising && canDropAnchor. Codes 100-299 draw a colour from the weights
// (a number no entry owns gives 100 + code mod 100); while `anchorsAllowed` is false a drawn anchor
// is drawn again, except that weights which could only ever yield anchors give 100 + code mod 100
// at once, and redraws stop after kMaxAnchorRedraws. Codes 500-699 and 900-999 give the fixed colour
// 100 + code mod 100; every other code is returned unchanged.
int getFinalType(int code, const std::vector<JellyProbabilityConfig>& weights, bool anchorsAllowed,
                 const Draw& draw);

// The same, drawing from RandomGenerator::getInstance().
int getFinalType(int code, const std::vector<JellyProbabilityConfig>& weights, bool anchorsAllowed);

// The anchor allowance after a change of the anchors on the board: for each anchor target in
// order, anchors may enter exactly while anchorsOnBoard / targetValue is below 0.399999. Without an
// anchor target the allowance stays `current`. A target value of 0 or less allows nothing.
bool anchorAllowance(bool current, const std::vector<TargetConfig>& targets, int anchorsOnBoard);

// Seed rules for one entering piece: the first rule for `movesUsed` with a count above 0 gives
// up one anchor. True when the piece must become an anchor.
bool takeSeedAnchor(std::vector<SeedConfig>& seeds, int movesUsed);

}  // namespace spawn
