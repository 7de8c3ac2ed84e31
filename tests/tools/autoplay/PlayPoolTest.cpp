// The bot's worker processes: the results of a list of plays are the same on one process or
// several, and a play does not depend on what its process played before it.
#include <gtest/gtest.h>

#include "PlayPool.h"
#include "engine/base/Log.h"

namespace {

using autoplay::PlayJob;
using autoplay::TimedResult;

// Jobs come out grouped by level in the order given: levels 5 and 10 with two plays give 5/0, 5/1,
// 10/0, 10/1. The seed is made from level and play number, not from the place in the list, so a
// play keeps its seed in any list.
std::vector<PlayJob> jobsFor(std::vector<int> levels, int plays) {
    std::vector<PlayJob> jobs;
    for (int level : levels)
        for (int k = 0; k < plays; ++k) jobs.push_back({level, k, autoplay::playSeed(7, level, k)});
    return jobs;
}

std::vector<TimedResult> playOn(const std::vector<PlayJob>& jobs, int workers) {
    autoplay::PoolOptions options;
    options.workers = workers;
    std::vector<TimedResult> out;
    std::string error;
    // A failed run is only recorded here, because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(autoplay::playAll(jobs, options, out, error)) << error;
    return out;
}

void expectSame(const autoplay::PlayResult& a, const autoplay::PlayResult& b, size_t i) {
    EXPECT_EQ(a.won, b.won) << i;
    EXPECT_EQ(a.stuck, b.stuck) << i;
    EXPECT_EQ(a.stars, b.stars) << i;
    EXPECT_EQ(a.score, b.score) << i;
    EXPECT_EQ(a.movesLeftAtWin, b.movesLeftAtWin) << i;
    EXPECT_EQ(a.reshuffles, b.reshuffles) << i;
    EXPECT_EQ(a.moves, b.moves) << i;
}

TEST(PlayPool, ResultsDoNotDependOnTheNumberOfWorkers) {
    gx::setLogEnabled(false);
    std::vector<PlayJob> jobs = jobsFor({5, 10}, 4);
    std::vector<TimedResult> one = playOn(jobs, 1);
    std::vector<TimedResult> three = playOn(jobs, 3);
    ASSERT_EQ(one.size(), jobs.size());
    ASSERT_EQ(three.size(), jobs.size());
    // The sum guards against a hollow pass: two runs in which no move was made would also compare
    // equal.
    int moves = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        expectSame(one[i].result, three[i].result, i);
        moves += one[i].result.moves;
    }
    EXPECT_GT(moves, 0);
}

TEST(PlayPool, APlayDoesNotDependOnThePlaysBeforeIt) {
    gx::setLogEnabled(false);
    std::vector<PlayJob> alone = jobsFor({10}, 2);
    std::vector<PlayJob> after = jobsFor({5, 10}, 2);
    std::vector<TimedResult> a = playOn(alone, 1);
    std::vector<TimedResult> b = playOn(after, 1);
    ASSERT_EQ(b.size(), 4u);
    // The level 5 plays fill the first two places of b, so a[0] is compared with b[2] and a[1]
    // with b[3].
    for (size_t i = 0; i < 2; ++i) expectSame(a[i].result, b[i + 2].result, i);
}

TEST(PlayPool, MoreWorkersThanPlaysIsFine) {
    gx::setLogEnabled(false);
    std::vector<PlayJob> jobs = jobsFor({1}, 2);
    // Eight workers share two plays, so at least six of them have nothing to do.
    std::vector<TimedResult> out = playOn(jobs, 8);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_GT(out[0].result.moves, 0);
}

}  // namespace
