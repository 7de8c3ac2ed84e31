// The statistics tables, their own migrations (a version table of their own, so that they move
// independently of the rest of the schema) and every statement the statistics store runs, written
// once with "$1" parameters for both backends. Data only ever enters as a parameter.
#pragma once

#include <vector>

namespace svc::stats_schema {

const std::vector<std::vector<const char*>>& migrations();
inline int latestVersion() { return static_cast<int>(migrations().size()); }

extern const char* const kCreateVersionTable;
extern const char* const kReadVersion;
extern const char* const kWriteVersion;  // $1 version

enum Query {
    AddBatch,           // $1 game, $2 batch, $3 install, $4 reports, $5 received_at; changes 0 when known
    EnsureInstall,      // $1 game, $2 install, $3 now
    LoadInstall,        // $1 game, $2 install -> channel, last_level
    LoadInstallLevels,  // $1 game, $2 install, $3 first, $4 last level -> level, attempts, won
    LoadInstallDays,    // $1 game, $2 install, $3 first, $4 last day -> day
    SaveInstallLevel,   // $1 game, $2 install, $3 level, $4 attempts, $5 won
    AddInstallDay,      // $1 game, $2 install, $3 day
    SaveInstall,        // $1 game, $2 install, $3 channel, $4 last_level, $5 last_seen
    AddLevelCounts,     // $1 game, $2 day, $3 channel, $4 shard, $5 level, $6-$13 the counts
    AddDayCounts,       // $1 game, $2 day, $3 channel, $4 shard, $5-$11 the counts
    LevelFigures,       // $1 game, $2 first, $3 last day, $4 any channel (0/1), $5 channel
    DayFigures,         // the same parameters
    StopFigures,        // $1 game, $2 seen before, $3 any channel (0/1), $4 channel
    QueryCount
};
// `lockRows`: PostgreSQL's LoadInstall locks the install's row for the rest of the transaction.
const char* sql(Query query, bool lockRows);

}  // namespace svc::stats_schema
