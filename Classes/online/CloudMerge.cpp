// Each member by its own rule: the larger number, either side's flag, the longer list.
#include "online/CloudMerge.h"

#include <algorithm>

#include "online/CloudDocument.h"

namespace {

// Combines the local record with the service's copy and reports which of the two lacks part of the
// result. mergeWithCopy reads the source once, has mergeProgress combine the progress, then lets
// the source fill in leaves, tools and ledger; both comparisons need that finished record. The
// local side is compared member by member, the copy through its written document. Nothing is
// applied or sent here. The merge and the comparison share this table, so a total missing from it
// would stay local's and never set `apply`.
int CloudRecord::*const kTotals[] = {
    &CloudRecord::totalCircles,  &CloudRecord::totalBombs, &CloudRecord::totalStars,
    &CloudRecord::totalFishes,   &CloudRecord::totalIces,  &CloudRecord::totalHammers,
    &CloudRecord::totalScissors, &CloudRecord::totalMagic, &CloudRecord::totalToolbombs,
};

// Entries are matched by position and their ids are not compared.
bool sameAchievements(const std::vector<CloudAchievement>& a, const std::vector<CloudAchievement>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.achieve == y.achieve && x.reward == y.reward;
           });
}

// What applying writes into the save record differs between `a` and `b`.
bool appliedPartDiffers(const CloudRecord& a, const CloudRecord& b) {
    // maxLevel and scores are left out because applying does not write them; a copy ahead only
    // there leaves `apply` false.
    if (a.curYezi != b.curYezi || a.curHammer != b.curHammer || a.curBigMouth != b.curBigMouth ||
        a.curMagicStick != b.curMagicStick || a.curBomb != b.curBomb || a.ledger != b.ledger)
        return true;
    for (int CloudRecord::*total : kTotals) {
        if (a.*total != b.*total) return true;
    }
    if (a.hasRated != b.hasRated || a.hasPurchased != b.hasPurchased) return true;
    // Only the entries the record has are applied.
    const size_t n = std::min(a.achievements.size(), b.achievements.size());
    std::vector<CloudAchievement> left(a.achievements.begin(), a.achievements.begin() + n);
    std::vector<CloudAchievement> right(b.achievements.begin(), b.achievements.begin() + n);
    return !sameAchievements(left, right);
}

}  // namespace

CloudRecord mergeProgress(const CloudRecord& local, const CloudRecord& copy) {
    CloudRecord out = local;
    out.maxLevel = std::max(local.maxLevel, copy.maxLevel);
    for (int CloudRecord::*total : kTotals) out.*total = std::max(local.*total, copy.*total);
    out.hasRated = local.hasRated || copy.hasRated;
    out.hasPurchased = local.hasPurchased || copy.hasPurchased;
    // With 3 local entries and 5 in the copy, entries 3 and 4 are appended whole, which keeps the
    // index loop below in range.
    if (out.achievements.size() < copy.achievements.size()) {
        out.achievements.insert(out.achievements.end(), copy.achievements.begin() + out.achievements.size(),
                                copy.achievements.end());
    }
    for (size_t i = 0; i < copy.achievements.size(); ++i) {
        out.achievements[i].achieve = out.achievements[i].achieve || copy.achievements[i].achieve;
        out.achievements[i].reward = out.achievements[i].reward || copy.achievements[i].reward;
    }
    // Padding comes first so every copy index exists: local {300, 200} and copy {250, 400, 100}
    // give {300, 400, 100}.
    if (out.scores.size() < copy.scores.size()) out.scores.resize(copy.scores.size(), 0);
    for (size_t i = 0; i < copy.scores.size(); ++i) out.scores[i] = std::max(out.scores[i], copy.scores[i]);
    return out;
}

CloudMergeOutcome mergeWithCopy(const CloudRecordSource& source, const CloudRecord& copy) {
    CloudMergeOutcome outcome;
    const CloudRecord local = source.read();
    outcome.merged = mergeProgress(local, copy);
    source.mergeCurrency(local, copy, outcome.merged);
    outcome.apply = appliedPartDiffers(outcome.merged, local);
    // The document is what the service holds: any member of it that the merge changed is news.
    outcome.upload = cloud::write("", outcome.merged) != cloud::write("", copy);
    return outcome;
}
