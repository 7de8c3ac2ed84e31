// Spawn-weight walk and cell-code resolution. An anchor-only table with anchors barred would redraw
// for ever; it is caught up front and gets the cell's own colour, as an uncovered number would.
#include "board/SpawnRules.h"

#include "board/RandomGenerator.h"
#include "engine/base/Log.h"

namespace spawn {

std::optional<int> pickSpawnColour(const std::vector<JellyProbabilityConfig>& weights, int drawn) {
    // First entry whose running sum reaches the number; for numbers from 1 up this is exactly the
    // entry whose (sum before, sum with it] interval holds it.
    int sum = 0;
    for (const JellyProbabilityConfig& entry : weights) {
        sum += entry.getJellyProbability();
        if (drawn <= sum) {
            return entry.getJellyId();
        }
    }
    return std::nullopt;
}

bool canYieldNonAnchor(const std::vector<JellyProbabilityConfig>& weights) {
    for (int drawn = 1; drawn <= 100; ++drawn) {
        std::optional<int> colour = pickSpawnColour(weights, drawn);
        if (!colour || *colour != kAnchorColour) {
            return true;
        }
    }
    return false;
}

int getFinalType(int code, const std::vector<JellyProbabilityConfig>& weights, bool anchorsAllowed,
                 const Draw& draw) {
    const int ownColour = pieces::typeCode(pieces::kPiece, pieces::colourOf(code));
    if (pieces::isFixedColourCell(code)) return ownColour;
    if (!pieces::isRandomCell(code)) return code;

    if (!anchorsAllowed && !canYieldNonAnchor(weights)) {
        gx::log("spawn: weights yield only anchors while anchors are barred; cell %d takes its own colour",
                code);
        return ownColour;
    }
    for (int attempt = 0; attempt <= kMaxAnchorRedraws; ++attempt) {
        std::optional<int> colour = pickSpawnColour(weights, draw(1, 100));
        if (!colour) {
            return ownColour;
        }
        if (*colour == kAnchorColour && !anchorsAllowed) {
            continue;
        }
        return pieces::typeCode(pieces::kPiece, *colour);
    }
    gx::log("spawn: gave up redrawing anchors for cell %d", code);
    return ownColour;
}

int getFinalType(int code, const std::vector<JellyProbabilityConfig>& weights, bool anchorsAllowed) {
    return getFinalType(code, weights, anchorsAllowed,
                        [](int lo, int hi) { return RandomGenerator::getInstance().getInt(lo, hi); });
}

bool anchorAllowance(bool current, const std::vector<TargetConfig>& targets, int anchorsOnBoard) {
    bool allowed = current;
    for (const TargetConfig& target : targets) {
        if (target.getTargetId() != kAnchorColour) {
            continue;
        }
        if (target.getTargetValue() <= 0) {
            allowed = false;
            continue;
        }
        const float share = static_cast<float>(anchorsOnBoard) / static_cast<float>(target.getTargetValue());
        allowed = static_cast<double>(share) < 0.399999;
    }
    return allowed;
}

bool takeSeedAnchor(std::vector<SeedConfig>& seeds, int movesUsed) {
    for (SeedConfig& seed : seeds) {
        if (seed.getSeedMove() == movesUsed && seed.getSeedCount() > 0) {
            seed.setSeedCount(seed.getSeedCount() - 1);
            return true;
        }
    }
    return false;
}

}  // namespace spawn
