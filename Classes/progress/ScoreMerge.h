// The merge of the player's best scores on the web service with the local level progress: the
// higher score wins on either side, levels with a score count as completed and their stars follow
// the level's thresholds. The caller writes the progress file and uploads what it returns.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <vector>

class MapControl;

struct ScoreMergeResult {
    std::map<int, int> upload;  // level -> the local best the service lacks or has lower
    bool changed = false;       // the local progress took service scores
};

// The three star thresholds of a level, in internal points (ten times the shown score).
using StarThresholds = std::function<std::array<int, 3>(int level)>;

// `service`[i] is the service's best score of level i + 1 (levels 1 .. its highest).
ScoreMergeResult mergeServiceScores(MapControl& map, const std::vector<int>& service,
                                    const StarThresholds& thresholds);
