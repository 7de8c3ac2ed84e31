// The folding rules for one batch.
#include "storage/StatsFold.h"

#include <algorithm>

namespace svc {

// Replays a batch in order over a copy of the install's earlier state and gathers what it adds to
// the totals. The caller first uses levelsNamed and daysNamed to learn which rows to load, then
// passes them to foldBatch; a row it failed to load would be counted again as new.
std::vector<int> levelsNamed(const std::vector<StatsReport>& reports) {
    std::set<int> levels;
    for (const auto& r : reports) {
        if (r.level > 0) levels.insert(r.level);
    }
    return {levels.begin(), levels.end()};
}

std::vector<int64_t> daysNamed(const std::vector<StatsReport>& reports) {
    std::set<int64_t> days;
    for (const auto& r : reports) days.insert(utcDay(r.millis));
    return {days.begin(), days.end()};
}

StatsFold foldBatch(const InstallState& before, const std::vector<StatsReport>& reports) {
    StatsFold f;
    f.channel = before.channel;
    f.lastLevel = before.lastLevel;
    std::map<int, InstallLevel> rows = before.levels;
    std::set<int> changed;
    std::set<int64_t> active = before.activeDays;

    for (const auto& r : reports) {
        const int64_t day = utcDay(r.millis);
        // Set before the activity count, so a start that opens the day counts under its own
        // channel. Later channel changes that day do not count the install again.
        if (r.event == StatsEvent::Start) f.channel = r.subject;
        if (active.insert(day).second) {
            f.newActiveDays.insert(day);
            ++f.dayCounts[{day, f.channel}].active;
        }
        switch (r.event) {
            case StatsEvent::LevelStart: {
                LevelCounts& c = f.levelCounts[{day, f.channel, r.level}];
                ++c.starts;
                auto [row, fresh] = rows.try_emplace(r.level);
                if (fresh) ++c.started;
                // Attempts stop growing at the first win; later starts only add to `starts`.
                if (!row->second.won) ++row->second.attempts;
                changed.insert(r.level);
                f.lastLevel = r.level;
                break;
            }
            case StatsEvent::LevelFinish: {
                LevelCounts& c = f.levelCounts[{day, f.channel, r.level}];
                ++c.wins;
                auto [row, fresh] = rows.try_emplace(r.level);
                if (fresh) ++c.started;
                if (!row->second.won) {
                    row->second.won = true;
                    // Two starts and a win add 2 to the sum; a win with no start before it adds 1
                    // and also counts as started.
                    row->second.attempts = std::max<int64_t>(row->second.attempts, 1);
                    ++c.won;
                    c.attemptsSum += row->second.attempts;
                    ++c.attemptsCount;
                    changed.insert(r.level);
                }
                break;
            }
            case StatsEvent::LevelFail:
                ++f.levelCounts[{day, f.channel, r.level}].fails;
                break;
            case StatsEvent::Buy: {
                DayCounts& d = f.dayCounts[{day, f.channel}];
                d.itemsBought += r.amount;
                d.leavesSpent += static_cast<double>(r.amount) * r.value;
                break;
            }
            case StatsEvent::Use: {
                DayCounts& d = f.dayCounts[{day, f.channel}];
                d.itemsUsed += r.amount;
                d.usedWorth += static_cast<double>(r.amount) * r.value;
                // The last level started may come from an earlier batch, and finishing it does not
                // clear it.
                if (f.lastLevel > 0) f.levelCounts[{day, f.channel, f.lastLevel}].tools += r.amount;
                break;
            }
            case StatsEvent::Pay: {
                DayCounts& d = f.dayCounts[{day, f.channel}];
                d.coinsBought += r.amount;
                // The value is the whole payment, unlike Buy and Use, where 3 items at 20 add 60.
                d.cashPaid += r.value;
                break;
            }
            case StatsEvent::Start:
            case StatsEvent::Background:
            case StatsEvent::Foreground:
                break;
        }
    }
    for (int level : changed) f.levels[level] = rows[level];
    return f;
}

}  // namespace svc
