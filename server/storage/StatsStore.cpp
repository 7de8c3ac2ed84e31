// The statement sequence of a batch and of a page view, shared by both backends, and the choice of
// backend by the database URL.
#include "storage/StatsStore.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace svc {
namespace {

using stats_schema::Query;

// Turns one batch into a fixed run of statements, and three summing queries into the figures of a
// page, through an interface that hides which database is behind it. Writing goes from claiming
// the batch id to loading the install's earlier state, folding the reports into it in memory, and
// saving the results. Each step relies on the ones before it, so the sequence needs one
// surrounding transaction. Opening a store only looks at the start of the URL and hands over to
// the matching backend.
constexpr int kShards = 16;

// Text without leading digits, an empty one included, gives 0, as does a number too large for 64
// bits, because from_chars then leaves v alone. Parsing stops at the first character that doesn't
// fit, so "12.0" gives 12.
int64_t integerOf(const std::string& text) {
    int64_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}
double realOf(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// A fixed shard per install, so that one install's counters always land on one row.
int64_t shardOf(const std::string& install) {
    // Reads the first four characters as hexadecimal, so the install id has to begin with a hex
    // digit or stoul throws. "a3f7" is 41975, and 41975 % 16 is 7. Since readers sum over shards,
    // another shard count would still give correct totals with the rows already stored.
    return static_cast<int64_t>(std::stoul(install.substr(0, 4), nullptr, 16) % kShards);
}

}  // namespace

// False can come after some statements have already run, so the caller has to roll its transaction
// back then; otherwise the batch id would stay stored without its counts.
bool writeBatch(StatsStatements& db, const StatsBatch& b, int64_t now, bool& duplicate) {
    SqlResult r;
    // Comes first so that a repeated batch stops before it touches anything else. The id and the
    // counts become visible together when the transaction commits.
    if (!db.run(Query::AddBatch, {b.game, b.batch, b.install, static_cast<int64_t>(b.reports.size()), now},
                r))
        return false;
    duplicate = r.changes == 0;
    if (duplicate) return true;

    InstallState state;
    // Must precede the load, which treats a missing row as a failure.
    if (!db.run(Query::EnsureInstall, {b.game, b.install, now}, r)) return false;
    SqlResult install;
    if (!db.run(Query::LoadInstall, {b.game, b.install}, install) || install.rows.size() != 1) return false;
    state.channel = install.rows[0][0];
    state.lastLevel = static_cast<int>(integerOf(install.rows[0][1]));

    const std::vector<int> levels = levelsNamed(b.reports);
    if (!levels.empty()) {
        SqlResult rows;
        // front() and back() serve as the bounds, so the list has to be ascending. Levels 3, 7 and
        // 40 load everything stored from 3 to 40; a level without a row stays absent from the
        // state.
        if (!db.run(Query::LoadInstallLevels,
                    {b.game, b.install, int64_t{levels.front()}, int64_t{levels.back()}}, rows))
            return false;
        for (const auto& row : rows.rows)
            state.levels[static_cast<int>(integerOf(row[0]))] = {integerOf(row[1]), integerOf(row[2]) != 0};
    }
    const std::vector<int64_t> days = daysNamed(b.reports);
    if (!days.empty()) {
        SqlResult rows;
        if (!db.run(Query::LoadInstallDays, {b.game, b.install, days.front(), days.back()}, rows))
            return false;
        for (const auto& row : rows.rows) state.activeDays.insert(integerOf(row[0]));
    }

    // The only step that computes, and it needs no database: the state loaded above goes in, and
    // what has to be written comes out.
    const StatsFold f = foldBatch(state, b.reports);
    for (const auto& [level, row] : f.levels) {
        if (!db.run(Query::SaveInstallLevel,
                    {b.game, b.install, int64_t{level}, row.attempts, int64_t{row.won ? 1 : 0}}, r))
            return false;
    }
    for (int64_t day : f.newActiveDays) {
        if (!db.run(Query::AddInstallDay, {b.game, b.install, day}, r)) return false;
    }
    // `now` becomes last_seen, which the stop figures later compare with their time limit.
    if (!db.run(Query::SaveInstall, {b.game, b.install, f.channel, int64_t{f.lastLevel}, now}, r))
        return false;
    // The shared counters come last, in key order, so that a PostgreSQL transaction holds their
    // row locks as briefly as it can and every transaction takes them in the same order.
    const int64_t shard = shardOf(b.install);
    // These are this batch's increments, unlike the install's level rows above, which are full
    // values.
    for (const auto& [key, c] : f.levelCounts) {
        const auto& [day, channel, level] = key;
        if (!db.run(Query::AddLevelCounts,
                    {b.game, day, channel, shard, int64_t{level}, c.started, c.won, c.attemptsSum,
                     c.attemptsCount, c.starts, c.wins, c.fails, c.tools},
                    r))
            return false;
    }
    for (const auto& [key, c] : f.dayCounts) {
        if (!db.run(Query::AddDayCounts,
                    {b.game, key.first, key.second, shard, c.active, c.coinsBought, c.cashPaid, c.itemsBought,
                     c.leavesSpent, c.itemsUsed, c.usedWorth},
                    r))
            return false;
    }
    return true;
}

// Clears `figures` first and fills it query by query, so after a false return it may hold only
// part of the answer.
bool readFigures(StatsStatements& db, const std::string& game, const StatsFilter& filter, int64_t seenBefore,
                 StatsFigures& figures) {
    figures = {};
    const int64_t any = filter.anyChannel ? 1 : 0;
    SqlResult r;
    if (!db.run(Query::LevelFigures, {game, filter.firstDay, filter.lastDay, any, filter.channel}, r))
        return false;
    // Columns are taken by position and have to follow the SELECT list of LevelFigures.
    for (const auto& row : r.rows) {
        LevelStats s;
        s.level = static_cast<int>(integerOf(row[0]));
        LevelCounts& c = s.counts;
        c.started = integerOf(row[1]);
        c.won = integerOf(row[2]);
        c.attemptsSum = integerOf(row[3]);
        c.attemptsCount = integerOf(row[4]);
        c.starts = integerOf(row[5]);
        c.wins = integerOf(row[6]);
        c.fails = integerOf(row[7]);
        c.tools = integerOf(row[8]);
        figures.levels.push_back(s);
    }
    SqlResult d;
    if (!db.run(Query::DayFigures, {game, filter.firstDay, filter.lastDay, any, filter.channel}, d))
        return false;
    for (const auto& row : d.rows) {
        DayStats s;
        s.day = integerOf(row[0]);
        DayCounts& c = s.counts;
        c.active = integerOf(row[1]);
        c.coinsBought = integerOf(row[2]);
        c.cashPaid = realOf(row[3]);
        c.itemsBought = integerOf(row[4]);
        c.leavesSpent = realOf(row[5]);
        c.itemsUsed = integerOf(row[6]);
        c.usedWorth = realOf(row[7]);
        figures.days.push_back(s);
    }
    SqlResult s;
    // Uses the channel but not the day range of the filter: an install counts by when it was last
    // seen.
    if (!db.run(Query::StopFigures, {game, seenBefore, any, filter.channel}, s)) return false;
    for (const auto& row : s.rows)
        figures.stops.push_back({static_cast<int>(integerOf(row[0])), integerOf(row[1])});
    return true;
}

std::unique_ptr<StatsStore> openStatsStore(const std::string& url, const StoreOptions& options,
                                           std::string& error) {
    std::string_view u(url);
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    if (u.rfind("postgresql://", 0) == 0 || u.rfind("postgres://", 0) == 0)
        return openPostgresStatsStore(url, options.connections, error);
    // "sqlite:" has 7 characters, so a URL without a file name falls through to the error, and
    // path[0] below exists.
    if (u.rfind("sqlite:", 0) == 0 && u.size() > 7) {
        std::string path(u.substr(7));
        // With the folder "/srv/data", "sqlite:stats.db" opens /srv/data/stats.db, while
        // "sqlite:/tmp/s.db" keeps its absolute path.
        if (path[0] != '/') path = options.folder + "/" + path;
        return openSqliteStatsStore(path, options.connections, error);
    }
    error = "unknown database URL (use sqlite:FILE or postgresql://...)";
    return nullptr;
}

}  // namespace svc
