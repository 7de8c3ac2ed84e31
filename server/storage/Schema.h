// The tables, their migrations and every statement the service runs, in one SQL text for both
// backends: "$1" marks a parameter (SQLite reads it as "?1"). Data only ever enters as a parameter.
#pragma once

#include <string>
#include <vector>

namespace svc::schema {

// Migration i (counted from 1) brings the schema from version i-1 to i; each is a list of statements
// run in one transaction, after which schema_version holds i.
const std::vector<std::vector<const char*>>& migrations();
inline int latestVersion() { return static_cast<int>(migrations().size()); }

extern const char* const kCreateVersionTable;
extern const char* const kReadVersion;
extern const char* const kWriteVersion;  // $1 version

// The statements of the service's operations, numbered for the backends' statement caches.
enum Query {
    LoadDocument,       // $1 game, $2 player -> document
    SaveDocument,       // $1 game, $2 player, $3 document, $4 saved_at
    LoadPlayerScores,   // $1 game, $2 player -> level, score (ascending)
    SaveScore,          // $1 game, $2 player, $3 level, $4 score (kept only when higher)
    LoadSwitches,       // $1 game -> showrate, showad
    SaveSwitches,       // $1 game, $2 showrate (0/1), $3 showad
    LevelFigures,       // $1 game -> level, players, best, median (ascending)
    QueryCount
};
const char* sql(Query query);

// PostgreSQL only: one round trip for many players or levels, with text-array parameters.
extern const char* const kPgLoadScores;  // $1 game, $2 text[] players -> player, level, score
extern const char* const kPgSaveScores;  // $1 game, $2 player, $3 int[] levels, $4 int[] scores

// "$1" -> "?1" for SQLite.
std::string forSqlite(const char* sql);

}  // namespace svc::schema
