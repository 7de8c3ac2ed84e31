// The made-up plays: each install reaches a level from 1 to 14 and fails more often the further it
// gets; some use a tool, a few buy leaves or items.
#include "DemoStats.h"

#include <cstdio>

#include "Log.h"

namespace svc {
namespace {

// Eight fixed characters and n padded with zeros to 24 digits make a 32-character id that is the
// same on every run.
std::string demoInstall(int n) {
    char id[40];
    snprintf(id, sizeof id, "de300000%024d", n);
    return id;
}

StatsReport report(int64_t millis, StatsEvent event, std::string subject, int level = 0, int64_t amount = 0,
                   double value = 0) {
    return {millis, event, std::move(subject), amount, value, level};
}

}  // namespace

int seedDemoStats(StatsStore& store, const std::string& game, int installs, int64_t now) {
    static const char* const kChannels[] = {"store", "ads", "friends"};
    int stored = 0;
    for (int n = 0; n < installs; ++n) {
        const int64_t seen = n % 3 == 0 ? now - 10 * 86'400 : now;
        // seen is in seconds and report times are in milliseconds. The start moves back by up to
        // 13 days, and each later report adds to ms, so a batch runs forward in time.
        int64_t ms = (seen - (n % 14) * 86'400) * 1000;
        StatsBatch b{game, demoInstall(n), demoInstall(n) + "-1", {}};
        b.reports.push_back(report(ms, StatsEvent::Start, kChannels[n % 3]));
        // 7919 leaves 9 when divided by 14, and 9 shares no factor with 14, so 14 installs in a
        // row reach 14 different levels; install 1 gets to 10.
        const int reach = 1 + (n * 7919) % 14;
        for (int level = 1; level <= reach; ++level) {
            const std::string id = "ID" + std::to_string(level);
            // Levels 1 and 2 divide by 1 and get 0. Level 12 divides by 5, so install 3 gets (36 +
            // 3) % 5 = 4, which the cap of four attempts turns into three failures and a win.
            const int fails = (level * 3 + n) % (1 + level / 3);
            for (int k = 0; k <= fails && k < 4; ++k) {
                // At the furthest level even the last attempt fails, which is where the install
                // stops.
                const bool won = (k == fails || k == 3) && level < reach;
                b.reports.push_back(report(ms += 60'000, StatsEvent::LevelStart, id, level));
                if ((n + level + k) % 5 == 0)
                    b.reports.push_back(report(ms += 1000, StatsEvent::Use, "1", 0, 1, 100));
                b.reports.push_back(
                    report(ms += 60'000, won ? StatsEvent::LevelFinish : StatsEvent::LevelFail, id, level));
            }
        }
        if (n % 9 == 0) b.reports.push_back(report(ms += 1000, StatsEvent::Pay, "1", 0, 500, 4.99));
        if (n % 4 == 0) b.reports.push_back(report(ms += 1000, StatsEvent::Buy, "6", 0, 1, 50));
        // A batch holds at most 100 reports, as the game's do.
        if (b.reports.size() > kMaxReportsPerBatch) b.reports.resize(kMaxReportsPerBatch);
        bool duplicate = false;
        if (!store.storeBatch(b, seen, duplicate)) {
            logLine("demo statistics: the store failed after %d installs", n);
            return -1;
        }
        stored += duplicate ? 0 : 1;
    }
    return stored;
}

}  // namespace svc
