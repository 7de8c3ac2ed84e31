// Version 1 of the statistics tables. The counters are split by a shard of the install, so that
// concurrent batches of one day and level (PostgreSQL, several processes) rarely wait for one row.
#include "storage/StatsSchema.h"

namespace svc::stats_schema {

// Holds the SQL text of the statistics store and runs none of it: the table definitions grouped by
// schema version, the statements for the version table, and a lookup from a Query value to its
// statement. A batch first claims its id, then reads and overwrites the rows of one install, and
// last adds to counters shared between installs. The page figures are sums over those counters, so
// the shard column never reaches a reader. Parameter numbers are a contract with the code that
// binds them, so a statement and its callers have to change together.
const std::vector<std::vector<const char*>>& migrations() {
    // One outer entry is one schema version and its inner list holds the statements that reach it.
    // latestVersion() is the outer size, 1 here, so appending a second entry makes it 2, while
    // adding a statement to the first entry leaves the number as it was.
    static const std::vector<std::vector<const char*>> kMigrations = {
        {
            "CREATE TABLE stats_batches (game TEXT NOT NULL, batch TEXT NOT NULL, install TEXT NOT NULL,"
            " reports INTEGER NOT NULL, received_at BIGINT NOT NULL, PRIMARY KEY (game, batch))",
            "CREATE TABLE stats_installs (game TEXT NOT NULL, install TEXT NOT NULL, channel TEXT NOT NULL,"
            " last_level INTEGER NOT NULL, last_seen BIGINT NOT NULL, PRIMARY KEY (game, install))",
            "CREATE INDEX stats_installs_seen ON stats_installs (game, last_seen)",
            "CREATE TABLE stats_install_levels (game TEXT NOT NULL, install TEXT NOT NULL,"
            " level INTEGER NOT NULL, attempts BIGINT NOT NULL, won INTEGER NOT NULL,"
            " PRIMARY KEY (game, install, level))",
            "CREATE TABLE stats_install_days (game TEXT NOT NULL, install TEXT NOT NULL, day BIGINT NOT NULL,"
            " PRIMARY KEY (game, install, day))",
            "CREATE TABLE stats_levels (game TEXT NOT NULL, day BIGINT NOT NULL, channel TEXT NOT NULL,"
            " shard INTEGER NOT NULL, level INTEGER NOT NULL, started BIGINT NOT NULL, won BIGINT NOT NULL,"
            " attempts_sum BIGINT NOT NULL, attempts_count BIGINT NOT NULL, starts BIGINT NOT NULL,"
            " wins BIGINT NOT NULL, fails BIGINT NOT NULL, tools BIGINT NOT NULL,"
            " PRIMARY KEY (game, day, channel, shard, level))",
            "CREATE TABLE stats_daily (game TEXT NOT NULL, day BIGINT NOT NULL, channel TEXT NOT NULL,"
            " shard INTEGER NOT NULL, active BIGINT NOT NULL, coins_bought BIGINT NOT NULL,"
            " cash_paid DOUBLE PRECISION NOT NULL, items_bought BIGINT NOT NULL,"
            " leaves_spent DOUBLE PRECISION NOT NULL, items_used BIGINT NOT NULL,"
            " used_worth DOUBLE PRECISION NOT NULL, PRIMARY KEY (game, day, channel, shard))",
        },
    };
    return kMigrations;
}

// IF NOT EXISTS lets this run at every opening, whether or not the table is there.
const char* const kCreateVersionTable =
    "CREATE TABLE IF NOT EXISTS stats_schema_version (version INTEGER NOT NULL)";
// MAX over an empty table is NULL, which COALESCE turns into 0, so a new database reads as version
// 0 and the result has one row in either case.
const char* const kReadVersion = "SELECT COALESCE(MAX(version), 0) FROM stats_schema_version";
// Adds a row instead of replacing the old one; the reader takes the highest, so earlier versions
// may stay in the table.
const char* const kWriteVersion = "INSERT INTO stats_schema_version (version) VALUES ($1)";

// Joined to the neighbouring literals at compile time, hence the leading space after the table
// name. BETWEEN includes both ends: days 100 to 106 are seven days. With $4 = 1 the channel test
// no longer matters, but $5 still has to be bound. Both statements that use this filter must keep
// $1 to $5 in this order.
#define GLIM_STATS_FILTER " WHERE game = $1 AND day BETWEEN $2 AND $3 AND ($4 = 1 OR channel = $5)"

// The returned pointers are to string literals, so they stay valid for the whole run and nobody
// frees them. lockRows changes the text of LoadInstall alone.
const char* sql(Query query, bool lockRows) {
    switch (query) {
        // A known (game, batch) pair inserts nothing and reports 0 changes, which writeBatch takes
        // as the sign of a duplicate. The primary key decides this, so no separate lookup can race
        // with the insert.
        case AddBatch:
            return "INSERT INTO stats_batches (game, batch, install, reports, received_at)"
                   " VALUES ($1, $2, $3, $4, $5) ON CONFLICT (game, batch) DO NOTHING";
        // Gives a new install a blank row, with channel '' and level 0, so that LoadInstall has a
        // row to return and to lock. An existing row keeps its values.
        case EnsureInstall:
            return "INSERT INTO stats_installs (game, install, channel, last_level, last_seen)"
                   " VALUES ($1, $2, '', 0, $3) ON CONFLICT (game, install) DO NOTHING";
        case LoadInstall:
            // With FOR UPDATE a second transaction for the same install waits here until the first
            // ends, and then reads what that one saved. Without it both could fold from the same
            // old state. SQLite has no such clause, hence the plain form.
            return lockRows
                       ? "SELECT channel, last_level FROM stats_installs WHERE game = $1 AND install = $2"
                         " FOR UPDATE"
                       : "SELECT channel, last_level FROM stats_installs WHERE game = $1 AND install = $2";
        // Takes a range instead of a list, so one fixed statement serves any number of levels;
        // rows between the bounds that the batch doesn't name come back as well.
        case LoadInstallLevels:
            return "SELECT level, attempts, won FROM stats_install_levels"
                   " WHERE game = $1 AND install = $2 AND level BETWEEN $3 AND $4";
        case LoadInstallDays:
            return "SELECT day FROM stats_install_days WHERE game = $1 AND install = $2 AND day BETWEEN $3 "
                   "AND $4";
        // Writes totals, not increments: excluded is the row offered for insertion, and its values
        // replace the stored ones. The caller must therefore have loaded the old values first.
        case SaveInstallLevel:
            return "INSERT INTO stats_install_levels (game, install, level, attempts, won)"
                   " VALUES ($1, $2, $3, $4, $5) ON CONFLICT (game, install, level)"
                   " DO UPDATE SET attempts = excluded.attempts, won = excluded.won";
        case AddInstallDay:
            return "INSERT INTO stats_install_days (game, install, day) VALUES ($1, $2, $3)"
                   " ON CONFLICT (game, install, day) DO NOTHING";
        case SaveInstall:
            return "UPDATE stats_installs SET channel = $3, last_level = $4, last_seen = $5"
                   " WHERE game = $1 AND install = $2";
        // Adds to the stored row: starts of 5 with an incoming 2 becomes 7. The addition happens
        // inside the database, so batches of different installs that share a shard lose no counts.
        // Running it twice would count twice, which the batch id prevents.
        case AddLevelCounts:
            return "INSERT INTO stats_levels (game, day, channel, shard, level, started, won, attempts_sum,"
                   " attempts_count, starts, wins, fails, tools)"
                   " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)"
                   " ON CONFLICT (game, day, channel, shard, level) DO UPDATE SET"
                   " started = stats_levels.started + excluded.started,"
                   " won = stats_levels.won + excluded.won,"
                   " attempts_sum = stats_levels.attempts_sum + excluded.attempts_sum,"
                   " attempts_count = stats_levels.attempts_count + excluded.attempts_count,"
                   " starts = stats_levels.starts + excluded.starts,"
                   " wins = stats_levels.wins + excluded.wins,"
                   " fails = stats_levels.fails + excluded.fails,"
                   " tools = stats_levels.tools + excluded.tools";
        case AddDayCounts:
            return "INSERT INTO stats_daily (game, day, channel, shard, active, coins_bought, cash_paid,"
                   " items_bought, leaves_spent, items_used, used_worth)"
                   " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)"
                   " ON CONFLICT (game, day, channel, shard) DO UPDATE SET"
                   " active = stats_daily.active + excluded.active,"
                   " coins_bought = stats_daily.coins_bought + excluded.coins_bought,"
                   " cash_paid = stats_daily.cash_paid + excluded.cash_paid,"
                   " items_bought = stats_daily.items_bought + excluded.items_bought,"
                   " leaves_spent = stats_daily.leaves_spent + excluded.leaves_spent,"
                   " items_used = stats_daily.items_used + excluded.items_used,"
                   " used_worth = stats_daily.used_worth + excluded.used_worth";
        // Grouping by level alone merges days, channels and shards: rows with 4, 1 and 2 starts
        // for one level come back as 7. The column order is what readFigures indexes by.
        case LevelFigures:
            return "SELECT level, SUM(started), SUM(won), SUM(attempts_sum), SUM(attempts_count), "
                   "SUM(starts),"
                   " SUM(wins), SUM(fails), SUM(tools) FROM stats_levels" GLIM_STATS_FILTER
                   " GROUP BY level ORDER BY level";
        case DayFigures:
            return "SELECT day, SUM(active), SUM(coins_bought), SUM(cash_paid), SUM(items_bought),"
                   " SUM(leaves_spent), SUM(items_used), SUM(used_worth) FROM stats_daily" GLIM_STATS_FILTER
                   " GROUP BY day ORDER BY day";
        // Counts installs directly, so no shard is involved. last_level > 0 leaves out installs
        // still at the 0 that EnsureInstall wrote. It has one time bound instead of two days, so
        // its channel parameters are $3 and $4 and the shared filter doesn't fit.
        case StopFigures:
            return "SELECT last_level, COUNT(*) FROM stats_installs WHERE game = $1 AND last_seen < $2"
                   " AND last_level > 0 AND ($3 = 1 OR channel = $4) GROUP BY last_level ORDER BY last_level";
        // Not a statement but the number of them. Naming it here instead of using a default lets a
        // compiler warn when a new Query value has no case.
        case QueryCount:
            break;
    }
    return "";
}

#undef GLIM_STATS_FILTER

}  // namespace svc::stats_schema
