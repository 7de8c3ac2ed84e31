/*
 * Compares the local and service scores level by level, raises the local ones in place and returns
 * those the service should get. Levels known to one side only are handled first, then the overlap,
 * and last the completion flags and stars are derived from the merged scores, so that pass must
 * stay at the end.
 */
#include "progress/ScoreMerge.h"

#include <algorithm>

#include "progress/MapControl.h"

ScoreMergeResult mergeServiceScores(MapControl& map, const std::vector<int>& service,
                                    const StarThresholds& thresholds) {
    constexpr int kLevels = 100;
    ScoreMergeResult result;
    std::vector<int>& high = map.getHighScores();
    const int T = static_cast<int>(service.size());
    // Capping at the size of `high` keeps give() in range. With stage 12 and 10 service scores,
    // levels 11 and 12 are uploaded and 1 to 10 compared.
    const int L = std::min(map.getCurStageID(), static_cast<int>(high.size()));
    const int H = static_cast<int>(high.size());
    const auto take = [&](int i) {
        // Never lowers a local best: the service may lag behind another install of the player.
        if (service[i] > high[i]) {
            high[i] = service[i];
            result.changed = true;
        }
    };
    const auto give = [&](int i) {
        if (high[i] > 0) result.upload[i + 1] = high[i];
    };
    if (L < T) {
        for (int i = std::max(L, 0); i < T && i < H && i < kLevels; ++i) take(i);
    } else {
        for (int i = T; i < L; ++i) give(i);
    }
    for (int i = 0; i < L && i < T; ++i) {
        if (service[i] < high[i]) give(i);
        else take(i);
    }
    std::vector<bool>& complete = map.getComplete();
    std::vector<int>& star = map.getStar();
    for (int i = 0; i < H && i < kLevels; ++i) {
        if (high[i] <= 0) continue;
        if (i < static_cast<int>(complete.size())) complete[i] = true;
        if (i >= static_cast<int>(star.size()) || !thresholds) continue;
        const std::array<int, 3> t = thresholds(i + 1);
        // Thresholds are ten times the shown score: 30000 needs more than 3000, and exactly 3000
        // misses it. max() keeps stars already earned.
        if (high[i] > t[2] / 10) star[i] = std::max(star[i], 3);
        else if (high[i] > t[1] / 10) star[i] = std::max(star[i], 2);
        else if (high[i] > t[0] / 10) star[i] = std::max(star[i], 1);
    }
    return result;
}
