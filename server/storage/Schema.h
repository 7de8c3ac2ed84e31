// The tables, their migrations and every statement the service runs. Statements shared by both
// backends are written once, with "$1" for a parameter (SQLite reads it as "?1"); the few that
// need one backend's own SQL sit beside them. Data only ever enters as a parameter.
#pragma once

#include <string>
#include <vector>

namespace svc::schema {

// Migration i (counted from 1) brings the schema from version i-1 to i; each is a list of statements
// run in one transaction, after which schema_version holds i.
const std::vector<std::vector<const char*>>& migrations();
inline int latestVersion() { return static_cast<int>(migrations().size()); }
// A migration's statement as the backend takes it.
std::string ddlFor(const char* statement, bool sqlite);

extern const char* const kCreateVersionTable;
extern const char* const kReadVersion;
extern const char* const kWriteVersion;  // $1 version

// The statements of both backends, numbered for their statement caches.
enum Query {
    LoadDocument,           // $1 game, $2 player -> document
    SaveDocument,           // $1 game, $2 player, $3 document, $4 saved_at
    LoadPlayerScores,       // $1 game, $2 player -> scores
    SavePlayerScores,       // $1 game, $2 player, $3 scores (the merged object)
    LoadSwitches,           // $1 game -> showrate, showad
    SaveSwitches,           // $1 game, $2 showrate (0/1), $3 showad
    SaveSession,            // $1 id, $2 expires_at
    LoadSession,            // $1 id -> expires_at
    DeleteSession,          // $1 id
    DeleteExpiredSessions,  // $1 now
    QueryCount
};
const char* sql(Query query);

// Many players at once -> player, scores. SQLite takes the ids as a JSON array, PostgreSQL as text[].
extern const char* const kSqliteLoadScores;
extern const char* const kPgLoadScores;
// PostgreSQL: raises the best scores of several players in one statement, each row locked while
// it is merged, so that writers in several processes take turns on a player and never undo each
// other. $1 games, $2 players, $3 scores objects (text[] each, one element a player, each player
// once) -> game, player, the merged scores object, written as scoresObject() writes it.
extern const char* const kPgMergeScores;
// Per-level figures -> level, players, best, median (ascending levels). $1 game.
extern const char* const kSqliteLevelFigures;
extern const char* const kPgLevelFigures;

// "$1" -> "?1" for SQLite.
std::string forSqlite(const char* sql);

}  // namespace svc::schema
