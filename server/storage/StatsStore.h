// Where play statistics are kept: each batch's id (so that a batch sent twice counts once) and the
// figures folded from the batches as they arrive, so that a page view only sums a few small rows.
// The SQLite and PostgreSQL backends share the folding (storage/StatsFold.h) and the sequence of
// statements (StatsStatements below); each brings its connections, transactions and retries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "StatsReports.h"
#include "storage/StatsFold.h"
#include "storage/StatsSchema.h"
#include "storage/Store.h"

namespace svc {

struct StatsFilter {
    int64_t firstDay = 0;
    int64_t lastDay = 0;
    bool anyChannel = true;
    std::string channel;
};

struct LevelStats {
    int level = 0;
    LevelCounts counts;
};
struct DayStats {
    int64_t day = 0;
    DayCounts counts;
};
struct StopCount {
    int level = 0;
    int64_t installs = 0;
};
struct StatsFigures {
    std::vector<LevelStats> levels;  // ascending
    std::vector<DayStats> days;      // ascending
    std::vector<StopCount> stops;    // ascending
};

struct StatsBatch {
    std::string game;
    std::string install;
    std::string batch;
    std::vector<StatsReport> reports;
};

class StatsStore {
public:
    virtual ~StatsStore() = default;
    virtual std::string describe() const = 0;
    // Stores the batch's id and folds its reports in one transaction; when the id was stored before,
    // changes nothing and sets `duplicate`. False when the database failed (logged).
    virtual bool storeBatch(const StatsBatch& batch, int64_t now, bool& duplicate) = 0;
    // The figures within the filter; "where players stop" counts installs last seen before
    // `seenBefore` (Unix seconds).
    virtual bool figures(const std::string& game, const StatsFilter& filter, int64_t seenBefore,
                         StatsFigures& figures) = 0;
};

// One statement on one backend's connection: parameters in, rows as text out.
using SqlValue = std::variant<int64_t, double, std::string>;
struct SqlResult {
    std::vector<std::vector<std::string>> rows;
    int64_t changes = 0;
};
class StatsStatements {
public:
    virtual ~StatsStatements() = default;
    // False when the statement failed (logged by the backend).
    virtual bool run(stats_schema::Query query, const std::vector<SqlValue>& params, SqlResult& result) = 0;
};

// The sequence both backends run inside their transaction.
bool writeBatch(StatsStatements& db, const StatsBatch& batch, int64_t now, bool& duplicate);
bool readFigures(StatsStatements& db, const std::string& game, const StatsFilter& filter, int64_t seenBefore,
                 StatsFigures& figures);

// Opens the statistics tables in the database of `url` (as openStore reads it), creating or
// migrating them. Null with `error` set on failure.
std::unique_ptr<StatsStore> openStatsStore(const std::string& url, const StoreOptions& options,
                                           std::string& error);

std::unique_ptr<StatsStore> openSqliteStatsStore(const std::string& path, int readers, std::string& error);
std::unique_ptr<StatsStore> openPostgresStatsStore(const std::string& url, int connections,
                                                   std::string& error);

}  // namespace svc
