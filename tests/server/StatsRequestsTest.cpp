// stats.php over real HTTP on loopback, on SQLite and on PostgreSQL: a batch sent twice counts once,
// and hostile batches are refused whole, leaving every figure as it was.
#include <gtest/gtest.h>

#include "ServiceFixture.h"
#include "storage/StatsStore.h"
#include "testkit/StatsForms.h"

namespace servicetest {
namespace {

using svc::formEncode;
using svc::testkit::statsForm;
using svc::testkit::statsReport;

// Posts forms to stats.php and then reads the figures through a second store opened directly on
// the service's database, so that both the answer and its lasting effect are checked. statsForm()
// wraps report data with the game, install, batch id and key; post() sends it; figures() reads
// back what was kept. The refusal test relies on order: the bad batches go first, the figures must
// still be empty, and only then is a good batch sent under the same id.
constexpr int64_t kDay = 20'000;
// The first millisecond of day 20,000: 1,728,000,000,000. Small offsets added to it stay within
// that day.
constexpr int64_t kMs = kDay * 86'400'000;
const std::string kInstall = "0123456789abcdef0123456789abcdef";

class StatsRequests : public ServiceFixture {
protected:
    // One install starts, then begins and finishes level 1, all on one day: one level with one
    // start and one win, and one active day.
    std::string goodData() const {
        return "[" + statsReport(kMs + 1, "start", "store") + "," +
               statsReport(kMs + 2, "levelStart", "ID1") + "," + statsReport(kMs + 3, "levelFinish", "ID1") +
               "]";
    }
    // The levels' and days' figures as the service's own store reads them.
    svc::StatsFigures figures() {
        svc::StoreOptions options;
        options.folder = m_folder;
        options.connections = 1;
        std::string error;
        auto store = svc::openStatsStore(m_db, options, error);
        // An ASSERT cannot be used in a function that returns a value, hence this check and the
        // guard below; on failure the figures stay empty.
        EXPECT_TRUE(store) << error;
        svc::StatsFigures f;
        if (store) {
            // The days reach one to either side of kDay, and true takes every channel. The 0 is
            // the last-seen limit for the stops, so no install is listed there.
            EXPECT_TRUE(store->figures(kGame, {kDay - 1, kDay + 1, true, ""}, 0, f));
        }
        return f;
    }
};

TEST_P(StatsRequests, ABatchSentTwiceIsCountedOnce) {
    const std::string body = statsForm(kGame, kInstall, kInstall + "-1", goodData(), m_key);
    auto first = post("stats.php", body);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->body, "{\"batch\":\"" + kInstall + "-1\",\"reports\":3}");
    auto again = post("stats.php", body);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
    // A repeat is a success for the sender: still 200 and the batch's own count of 3, with only
    // the mark added.
    EXPECT_EQ(again->body, "{\"batch\":\"" + kInstall + "-1\",\"reports\":3,\"duplicate\":true}");

    svc::StatsFigures f = figures();
    ASSERT_EQ(f.levels.size(), 1u);
    EXPECT_EQ(f.levels[0].counts.starts, 1);
    EXPECT_EQ(f.levels[0].counts.wins, 1);
    ASSERT_EQ(f.days.size(), 1u);
    EXPECT_EQ(f.days[0].counts.active, 1);
}

TEST_P(StatsRequests, HostileBatchesAreRefusedWhole) {
    const std::string good = goodData();
    // Shared by most cases below and by the mended batch at the end, which would be called a
    // duplicate had a refusal used the id up.
    const std::string batch = kInstall + "-2";
    auto withData = [&](const std::string& data) { return statsForm(kGame, kInstall, batch, data, m_key); };
    // The bad report follows a valid one for level 2; were reports stored as they are read, that
    // level would show in the figures.
    auto oneBad = [&](const std::string& report) {
        return withData("[" + statsReport(kMs + 1, "levelStart", "ID2") + "," + report + "]");
    };
    std::string tooMany = "[";
    // i runs from 0 to 100, which makes 101 valid reports, one above the limit, so only their
    // number is wrong.
    for (int i = 0; i < 101; ++i) tooMany += (i ? "," : "") + statsReport(kMs + i, "background", "");
    tooMany += "]";
    // Malformed input gives 400, while a well-formed batch with the wrong key or game gives 403.
    // The overlong batch id has 32 + 1 + 40 = 73 bytes.
    const struct {
        const char* what;
        std::string body;
        int status;
    } kCases[] = {
        {"no verify",
         "game=com.game.glim&install=" + kInstall + "&batch=" + batch + "&data=" + formEncode(good), 400},
        {"a field twice", withData(good) + "&install=" + kInstall, 400},
        {"a wrong verify key", statsForm(kGame, kInstall, batch, good, "WrongKey0123456789WrongKey012345"),
         403},
        {"another game's id", statsForm("com.other.game", kInstall, batch, good, m_key), 403},
        {"an install that is no id", statsForm(kGame, "1234", "1234-1", good, m_key), 400},
        {"an upper-case install",
         statsForm(kGame, std::string(32, 'A'), std::string(32, 'A') + "-1", good, m_key), 400},
        {"a batch of another install", statsForm(kGame, kInstall, std::string(32, 'f') + "-1", good, m_key),
         400},
        {"a batch id past 64 bytes",
         statsForm(kGame, kInstall, kInstall + "-" + std::string(40, '9'), good, m_key), 400},
        {"data that is no array", withData("{\"a\":1}"), 400},
        {"more than 100 reports", withData(tooMany), 400},
        {"a report of an unknown event", oneBad(statsReport(kMs, "levelSkip", "ID2")), 400},
        {"a level out of range", oneBad(statsReport(kMs, "levelFinish", "ID1001")), 400},
        {"level zero", oneBad(statsReport(kMs, "levelStart", "ID0")), 400},
        {"an item out of range", oneBad(statsReport(kMs, "use", "7", 1, "100")), 400},
        {"a fractional amount", oneBad("[" + std::to_string(kMs) + ",\"use\",\"1\",1.5,100]"), 400},
        {"a negative time", oneBad("[-5,\"background\",\"\",0,0]"), 400},
        {"a subject past 64 bytes", oneBad(statsReport(kMs, "start", std::string(65, 'x'))), 400},
        {"a report of four", oneBad("[1,\"background\",\"\",0]"), 400},
        {"a text for a number", oneBad("[1,\"pay\",\"1\",100,\"0.99\"]"), 400},
        {"a value too large to sum", oneBad("[1,\"pay\",\"1\",100,1e300]"), 400},
    };
    for (const auto& c : kCases) {
        auto r = post("stats.php", c.body);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        // rfind with position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(r->body.rfind("{\"error\":", 0), 0u) << c.what;
    }
    // A body above the service's cap never reaches the checks.
    auto huge = post("stats.php", withData("[" + std::string(2 << 20, ' ') + "]"));
    // 2 << 20 is 2,097,152 spaces, in JSON no more than an empty array, so the size alone earns
    // the 413.
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 413);

    svc::StatsFigures f = figures();
    EXPECT_TRUE(f.levels.empty());
    EXPECT_TRUE(f.days.empty());
    // The id of a refused batch is still free: the same batch, mended, is taken.
    auto mended = post("stats.php", withData(good));
    ASSERT_TRUE(mended);
    EXPECT_EQ(mended->status, 200) << mended->body;
    EXPECT_EQ(mended->body.find("duplicate"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Backends, StatsRequests, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

}  // namespace
}  // namespace servicetest
