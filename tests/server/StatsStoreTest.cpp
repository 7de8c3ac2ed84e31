// The folded figures after small known sets of batches, on SQLite and on PostgreSQL: one table of
// cases, each a few batches and the figures they must give, run against both databases.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "ServiceFixture.h"
#include "StatsReports.h"
#include "storage/StatsStore.h"
#include "testkit/StatsForms.h"
#include "testkit/Subprocess.h"

namespace servicetest {
namespace {

using svc::testkit::statsReport;

// Puts small batches straight into a StatsStore, without HTTP, and compares the resulting figures
// as text. batchOf() turns a case's JSON reports into a batch, storeBatch() folds it in, and
// describe() flattens what figures() returns into lines that are matched against the expected
// string. open() hands out a new database each time, so the cases cannot see one another's counts,
// while batches within a case build on the ones before.
constexpr int64_t kDay = 20'000;  // 2024-10-04
constexpr int64_t kMs = kDay * 86'400'000;
const std::string kA(32, 'a');
const std::string kB = std::string(31, 'b') + "1";

struct SentBatch {
    std::string install;
    std::vector<std::string> reports;
    // The time of storing, apart from the times inside the reports. The stops compare it with
    // 2,000: the default 1,000 counts as not seen since, 3,000 does not.
    int64_t now = 1'000;
};

struct FigureCase {
    const char* name;
    std::vector<SentBatch> batches;
    std::string channel;  // empty: every channel
    // Levels as "L<level> started/won attempts sum/count starts wins fails tools", days as
    // "D<day-offset> active coins cash items-bought leaves-spent items-used used-worth", stops as
    // "S<level>:<installs>" (installs last seen before 2,000).
    std::string expected;
};

// Lines come out in the order of the vectors, so an expected text also fixes the order of levels,
// days and stops.
std::string describe(const svc::StatsFigures& f) {
    std::string out;
    char line[200];
    for (const auto& l : f.levels) {
        const auto& c = l.counts;
        snprintf(line, sizeof line, "L%d %lld/%lld %lld/%lld %lld %lld %lld %lld\n", l.level,
                 (long long)c.started, (long long)c.won, (long long)c.attemptsSum, (long long)c.attemptsCount,
                 (long long)c.starts, (long long)c.wins, (long long)c.fails, (long long)c.tools);
        out += line;
    }
    for (const auto& d : f.days) {
        const auto& c = d.counts;
        // Days are printed relative to kDay, so day 20,001 reads D1. %g drops trailing zeros: 500
        // stays 500 and 4.99 stays 4.99.
        snprintf(line, sizeof line, "D%lld %lld %lld %g %lld %g %lld %g\n", (long long)(d.day - kDay),
                 (long long)c.active, (long long)c.coinsBought, c.cashPaid, (long long)c.itemsBought,
                 c.leavesSpent, (long long)c.itemsUsed, c.usedWorth);
        out += line;
    }
    for (const auto& s : f.stops)
        out += "S" + std::to_string(s.level) + ":" + std::to_string(s.installs) + "\n";
    return out;
}

// The first case, traced: kA starts, fails, starts and wins, so its first win took 2 attempts; its
// third start and second win add only to starts and wins. kB wins on its first attempt. That gives
// 2 started, 2 won, 3 attempts over 2 first wins, 4 starts, 3 wins and 1 fail.
const std::vector<FigureCase>& cases() {
    // In the tools case the first use comes before any level start, so it counts for the day but
    // for no level. Level 3 gets 1, level 4 gets 2 and then 1 more from the second batch, which
    // has no level start of its own. The day holds 1 + 1 + 2 + 1 = 5 items, worth 5 x 100 = 500.
    static const std::vector<FigureCase> kCases = {
        {"first wins count the starts before them, later wins only the rate",
         {{kA,
           {statsReport(kMs + 1, "levelStart", "ID1"), statsReport(kMs + 2, "levelFail", "ID1"),
            statsReport(kMs + 3, "levelStart", "ID1"), statsReport(kMs + 4, "levelFinish", "ID1"),
            statsReport(kMs + 5, "levelStart", "ID1"), statsReport(kMs + 6, "levelFinish", "ID1")}},
          {kB, {statsReport(kMs + 7, "levelStart", "ID1"), statsReport(kMs + 8, "levelFinish", "ID1")}}},
         "",
         "L1 2/2 3/2 4 3 1 0\nD0 2 0 0 0 0 0 0\nS1:2\n"},
        {"attempts and active days carry across batches of one install",
         {{kA, {statsReport(kMs + 1, "levelStart", "ID2"), statsReport(kMs + 2, "levelFail", "ID2")}},
          {kA, {statsReport(kMs + 3, "levelStart", "ID2"), statsReport(kMs + 4, "levelFinish", "ID2")}}},
         "",
         "L2 1/1 2/1 2 1 1 0\nD0 1 0 0 0 0 0 0\nS2:1\n"},
        {"tools count on the level last started, leaves by kind",
         {{kA,
           {statsReport(kMs + 1, "use", "1", 1, "100"), statsReport(kMs + 2, "levelStart", "ID3"),
            statsReport(kMs + 3, "use", "1", 1, "100"), statsReport(kMs + 4, "levelStart", "ID4"),
            statsReport(kMs + 5, "use", "2", 2, "100"), statsReport(kMs + 6, "buy", "6", 1, "50"),
            statsReport(kMs + 7, "pay", "1", 500, "4.99")}},
          {kA, {statsReport(kMs + 8, "use", "3", 1, "100")}}},
         "",
         "L3 1/0 0/0 1 0 0 1\nL4 1/0 0/0 1 0 0 3\nD0 1 500 4.99 1 50 5 500\nS4:1\n"},
        {"days and channels: an install is active once a day, under its latest start's channel",
         {{kA, {statsReport(kMs + 1, "start", "alpha"), statsReport(kMs + 2, "pay", "1", 100, "0.99")}},
          {kA, {statsReport(kMs + 3, "background", ""), statsReport(kMs + 86'400'000, "foreground", "")}},
          {kB, {statsReport(kMs + 4, "start", "beta"), statsReport(kMs + 5, "levelStart", "ID1")}}},
         "alpha",
         "D0 1 100 0.99 0 0 0 0\nD1 1 0 0 0 0 0 0\n"},
        {"where players stop: installs not seen since, by their last level started",
         {{kA, {statsReport(kMs + 1, "levelStart", "ID5"), statsReport(kMs + 2, "levelStart", "ID6")}, 1'000},
          {kB, {statsReport(kMs + 3, "levelStart", "ID6")}, 3'000}},
         "",
         "L5 1/0 0/0 1 0 0 0\nL6 2/0 0/0 2 0 0 0\nD0 2 0 0 0 0 0 0\nS6:1\n"},
        {"a finish without its start still counts one attempt",
         {{kA, {statsReport(kMs + 1, "levelFinish", "ID9")}}},
         "",
         "L9 1/1 1/1 0 1 0 0\nD0 1 0 0 0 0 0 0\n"},
    };
    return kCases;
}

class StatsStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_folder = svc::testkit::makeTempDir("glim-stats");
        ASSERT_FALSE(m_folder.empty());
    }
    void TearDown() override {
        // After a failure the folder stays, so that its contents can still be looked at.
        if (!HasFailure()) svc::testkit::removeTree(m_folder);
    }
    std::unique_ptr<svc::StatsStore> open() {
        // Each store a database of its own: SQLite's file lies in a folder of its own.
        svc::StoreOptions options;
        options.folder = m_folder + "/" + std::to_string(++m_opened);
        // mkdir makes one level only, so m_folder must exist already; it also fails on an existing
        // folder, which proves this one new.
        EXPECT_EQ(::mkdir(options.folder.c_str(), 0700), 0);
        options.connections = 4;
        std::string url = freshDatabase(GetParam()), error;
        auto store = svc::openStatsStore(url, options, error);
        // The caller must still check the pointer, since this expectation does not stop the test.
        EXPECT_TRUE(store) << error;
        return store;
    }
    std::string m_folder;
    int m_opened = 0;
};

// The id is the install, a dash and the sequence. Batches of one install need different sequences,
// or the later one is taken for a repeat.
svc::StatsBatch batchOf(const SentBatch& sent, int sequence) {
    svc::StatsBatch b{kGame, sent.install, sent.install + "-" + std::to_string(sequence), {}};
    std::string data = "[", why;
    for (size_t i = 0; i < sent.reports.size(); ++i) data += (i ? "," : "") + sent.reports[i];
    // Reports pass through readStatsReports rather than being filled in by hand, so a mistyped
    // case fails here with its reason.
    EXPECT_TRUE(svc::readStatsReports(data + "]", b.reports, why)) << why;
    return b;
}

TEST_P(StatsStoreTest, FiguresAfterKnownBatches) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        auto store = open();
        ASSERT_TRUE(store);
        int sequence = 0;
        for (const auto& sent : c.batches) {
            // Starts as true, so the check below passes only if the store itself sets it to false.
            bool duplicate = true;
            ASSERT_TRUE(store->storeBatch(batchOf(sent, ++sequence), sent.now, duplicate));
            EXPECT_FALSE(duplicate);
        }
        // An empty channel sets the flag for every channel; otherwise only the named one is
        // counted.
        svc::StatsFilter filter{kDay - 10, kDay + 10, c.channel.empty(), c.channel};
        svc::StatsFigures figures;
        ASSERT_TRUE(store->figures(kGame, filter, 2'000, figures));
        EXPECT_EQ(describe(figures), c.expected);
    }
}

TEST_P(StatsStoreTest, ABatchStoredTwiceCountsOnceAndTheDateFilterHolds) {
    auto store = open();
    ASSERT_TRUE(store);
    // One batch whose two reports lie three days apart, so a date filter can split it.
    const svc::StatsBatch b = batchOf(
        {kA,
         {statsReport(kMs + 1, "levelStart", "ID1"), statsReport(kMs + 86'400'000 * 3, "levelFail", "ID1")}},
        7);
    bool duplicate = true;
    ASSERT_TRUE(store->storeBatch(b, 1'000, duplicate));
    EXPECT_FALSE(duplicate);
    // Storing a repeat still returns true; only the flag tells it from a first storing.
    ASSERT_TRUE(store->storeBatch(b, 1'000, duplicate));
    EXPECT_TRUE(duplicate);
    svc::StatsFigures all, first, other;
    ASSERT_TRUE(store->figures(kGame, {kDay, kDay + 3, true, ""}, 0, all));
    EXPECT_EQ(describe(all), "L1 1/0 0/0 1 0 1 0\nD0 1 0 0 0 0 0 0\nD3 1 0 0 0 0 0 0\n");
    // First and last day are the same and the day is still counted, so both ends are inclusive.
    // The fail on day 3 drops out: fails go from 1 to 0 while the start stays.
    ASSERT_TRUE(store->figures(kGame, {kDay, kDay, true, ""}, 0, first));
    EXPECT_EQ(describe(first), "L1 1/0 0/0 1 0 0 0\nD0 1 0 0 0 0 0 0\n");
    // The limit of 5,000 lies after the batch's 1,000, so kA would appear as a stop if installs
    // were not kept apart by game.
    ASSERT_TRUE(store->figures("another.game", {kDay, kDay + 3, true, ""}, 5'000, other));
    EXPECT_EQ(describe(other), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, StatsStoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

}  // namespace
}  // namespace servicetest
