// How one batch of reports changes the folded figures, worked out from the install's state before
// it: the same rules for both databases, with no database in sight, so that tests can check them
// directly. The store reads the state, folds, and writes the result in one transaction.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "StatsReports.h"

namespace svc {

// One install's play of one level: its starts until its first win, and whether it has won.
struct InstallLevel {
    int64_t attempts = 0;
    bool won = false;
};

// What the store knows of an install before the batch.
struct InstallState {
    std::string channel;
    int lastLevel = 0;
    // Rows of the levels the batch names; a level absent here was never started by the install.
    std::map<int, InstallLevel> levels;
    // Of the days the batch names, those on which the install was already counted active.
    std::set<int64_t> activeDays;
};

struct LevelCounts {
    int64_t started = 0;  // installs starting it for the first time
    int64_t won = 0;      // installs winning it for the first time
    int64_t attemptsSum = 0;
    int64_t attemptsCount = 0;
    int64_t starts = 0;
    int64_t wins = 0;
    int64_t fails = 0;
    int64_t tools = 0;  // items used while it was the install's last level started
};

struct DayCounts {
    int64_t active = 0;
    int64_t coinsBought = 0;  // pay: leaves bought with money
    double cashPaid = 0;      // pay: the money
    int64_t itemsBought = 0;  // buy: items bought with leaves
    double leavesSpent = 0;   // buy: amount x price in leaves
    int64_t itemsUsed = 0;    // use
    double usedWorth = 0;     // use: amount x price
};

using LevelKey = std::tuple<int64_t, std::string, int>;  // day, channel, level
using DayKey = std::pair<int64_t, std::string>;          // day, channel

struct StatsFold {
    std::string channel;
    int lastLevel = 0;
    // The rows of `InstallState::levels` that changed or are new, as they are after the batch.
    std::map<int, InstallLevel> levels;
    std::set<int64_t> newActiveDays;
    std::map<LevelKey, LevelCounts> levelCounts;
    std::map<DayKey, DayCounts> dayCounts;
};

// The levels and the days the reports name, ascending: what the store reads of the install first.
std::vector<int> levelsNamed(const std::vector<StatsReport>& reports);
std::vector<int64_t> daysNamed(const std::vector<StatsReport>& reports);

// Reports are taken in the order sent. An install's channel is the subject of its latest "start";
// a first win's attempts count the winning start (at least 1, as a win implies a start).
StatsFold foldBatch(const InstallState& before, const std::vector<StatsReport>& reports);

}  // namespace svc
