// The rules in order; a comparison index by index runs over the indexes both lists have, and the
// first index that decides ends it.
#include "online/SyncDecision.h"

#include <algorithm>

namespace {

// Apply where the cloud has achieved or rewarded what the local record has not, upload where the
// local record has what the cloud has not; the first test comes first at each index.
SyncDecision compareAchievements(const std::vector<CloudAchievement>& local,
                                 const std::vector<CloudAchievement>& cloud) {
    size_t n = std::min(local.size(), cloud.size());
    for (size_t i = 0; i < n; ++i) {
        if ((cloud[i].achieve && !local[i].achieve) || (cloud[i].reward && !local[i].reward))
            return SyncDecision::Apply;
        if ((local[i].achieve && !cloud[i].achieve) || (local[i].reward && !cloud[i].reward))
            return SyncDecision::Upload;
    }
    return SyncDecision::Nothing;
}

}  // namespace

SyncDecision decideSync(const SyncSides& s) {
    static const std::vector<CloudAchievement> kNoAchievements;
    static const std::vector<int> kNoScores;
    const auto& A = s.localAchievements ? *s.localAchievements : kNoAchievements;
    const auto& B = s.cloudAchievements ? *s.cloudAchievements : kNoAchievements;
    const auto& H = s.localScores ? *s.localScores : kNoScores;
    const auto& G = s.cloudScores ? *s.cloudScores : kNoScores;

    if (s.firstLogin) {
        if (!B.empty()) {
            size_t n = std::min(A.size(), B.size());
            for (size_t i = 0; i < n; ++i) {
                if ((A[i].achieve && !B[i].achieve) || (A[i].reward && !B[i].reward))
                    return SyncDecision::Upload;
            }
        }
        if (s.cloudLevel < s.localLevel) return SyncDecision::Upload;
        return SyncDecision::Apply;
    }

    if (s.localLevel < s.cloudLevel) return SyncDecision::Apply;
    if (s.localLevel > s.cloudLevel) return SyncDecision::Upload;
    if (B.empty()) return SyncDecision::Upload;
    SyncDecision byAchievements = compareAchievements(A, B);
    if (byAchievements != SyncDecision::Nothing) return byAchievements;
    if (G.empty()) return SyncDecision::Upload;
    size_t n = std::min(H.size(), G.size());
    for (size_t i = 0; i < n; ++i) {
        if (G[i] > H[i]) return SyncDecision::Apply;
        if (H[i] > G[i]) return SyncDecision::Upload;
    }
    return SyncDecision::Nothing;
}
