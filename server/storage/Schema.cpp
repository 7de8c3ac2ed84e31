// Version 1: cloud documents, best scores (one JSON object per player) and switches, keyed by game
// first so that one database can serve several games. Version 2: the operator's sessions, shared by
// every service process on the database, so that signing out ends a session everywhere.
#include "storage/Schema.h"

namespace svc::schema {

// Stands for " WITHOUT ROWID" in SQLite (the table is its primary key's B-tree, one seek per
// lookup instead of two) and for nothing in PostgreSQL.
#define GLIM_CLUSTERED_TABLE " {clustered}"

const std::vector<std::vector<const char*>>& migrations() {
    static const std::vector<std::vector<const char*>> kMigrations = {
        {
            "CREATE TABLE cloud_documents (game TEXT NOT NULL, player TEXT NOT NULL, document TEXT NOT NULL,"
            " saved_at BIGINT NOT NULL, PRIMARY KEY (game, player))" GLIM_CLUSTERED_TABLE,
            "CREATE TABLE player_scores (game TEXT NOT NULL, player TEXT NOT NULL, scores TEXT NOT NULL,"
            " PRIMARY KEY (game, player))" GLIM_CLUSTERED_TABLE,
            "CREATE TABLE switches (game TEXT PRIMARY KEY, showrate INTEGER NOT NULL, showad INTEGER NOT "
            "NULL)",
        },
        {
            "CREATE TABLE operator_sessions (id TEXT PRIMARY KEY, expires_at BIGINT NOT NULL)",
        },
    };
    return kMigrations;
}

#undef GLIM_CLUSTERED_TABLE

// Replaces each clustered mark with the backend's wording and returns a statement without one
// unchanged. The mark includes its leading space, so PostgreSQL gets the closing parenthesis with
// nothing after it.
std::string ddlFor(const char* statement, bool sqlite) {
    std::string out(statement);
    const std::string mark = " {clustered}";
    for (size_t at; (at = out.find(mark)) != std::string::npos;)
        out.replace(at, mark.size(), sqlite ? " WITHOUT ROWID" : "");
    return out;
}

const char* const kCreateVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
// Each migration adds a row instead of updating one, hence MAX. An empty table gives 0, which
// makes every migration run.
const char* const kReadVersion = "SELECT COALESCE(MAX(version), 0) FROM schema_version";
const char* const kWriteVersion = "INSERT INTO schema_version (version) VALUES ($1)";

const char* sql(Query query) {
    switch (query) {
        case LoadDocument:
            return "SELECT document FROM cloud_documents WHERE game = $1 AND player = $2";
        case SaveDocument:
            return "INSERT INTO cloud_documents (game, player, document, saved_at) VALUES ($1, $2, $3, $4)"
                   " ON CONFLICT (game, player) DO UPDATE SET document = excluded.document, saved_at = "
                   "excluded.saved_at";
        case LoadPlayerScores:
            return "SELECT scores FROM player_scores WHERE game = $1 AND player = $2";
        case SavePlayerScores:
            return "INSERT INTO player_scores (game, player, scores) VALUES ($1, $2, $3)"
                   " ON CONFLICT (game, player) DO UPDATE SET scores = excluded.scores";
        case LoadSwitches:
            return "SELECT showrate, showad FROM switches WHERE game = $1";
        case SaveSwitches:
            return "INSERT INTO switches (game, showrate, showad) VALUES ($1, $2, $3)"
                   " ON CONFLICT (game) DO UPDATE SET showrate = excluded.showrate, showad = excluded.showad";
        case SaveSession:
            return "INSERT INTO operator_sessions (id, expires_at) VALUES ($1, $2)";
        case LoadSession:
            return "SELECT expires_at FROM operator_sessions WHERE id = $1";
        case DeleteSession:
            return "DELETE FROM operator_sessions WHERE id = $1";
        case DeleteExpiredSessions:
            return "DELETE FROM operator_sessions WHERE expires_at < $1";
        case QueryCount:
            break;
    }
    return "";
}

const char* const kSqliteLoadScores =
    "SELECT player, scores FROM player_scores WHERE game = ?1 AND player IN (SELECT value FROM "
    "json_each(?2))";
const char* const kPgLoadScores =
    "SELECT player, scores FROM player_scores WHERE game = $1 AND player = ANY($2::text[])";
// Rows are taken in one order (game, player) in every statement, so that two batches that share
// players lock them in the same order instead of deadlocking.
const char* const kPgMergeScores =
    "INSERT INTO player_scores AS p (game, player, scores)"
    " SELECT g, pl, s FROM unnest($1::text[], $2::text[], $3::text[]) AS u(g, pl, s) ORDER BY g, pl"
    " ON CONFLICT (game, player) DO UPDATE SET scores = ("
    " SELECT COALESCE('{' || string_agg('\"' || m.level || '\":' || m.best, ',' ORDER BY m.level) || '}', "
    "'{}')"
    " FROM (SELECT key::int AS level, MAX(value::bigint) AS best FROM ("
    " SELECT key, value FROM jsonb_each_text(p.scores::jsonb)"
    " UNION ALL SELECT key, value FROM jsonb_each_text(excluded.scores::jsonb)) AS b"
    " GROUP BY key::int) AS m)"
    " RETURNING game, player, scores";

// The median of an even count is the mean of the two middle scores.
#define GLIM_FIGURES_FROM_SCORES                                          \
    " ranked AS (SELECT level, score,"                                    \
    " ROW_NUMBER() OVER (PARTITION BY level ORDER BY score) AS rn,"       \
    " COUNT(*) OVER (PARTITION BY level) AS n FROM s)"                    \
    " SELECT level, MAX(n), MAX(score),"                                  \
    " AVG(CASE WHEN rn = (n + 1) / 2 OR rn = (n + 2) / 2 THEN score END)" \
    " FROM ranked GROUP BY level ORDER BY level"

// JSON keys are text, so the cast makes level 2 sort before level 10. The median relies on integer
// division: with n = 4 it averages rows 2 and 3, so 10, 20, 30, 40 give 25; with n = 5 both
// expressions pick row 3.
const char* const kSqliteLevelFigures =
    "WITH s AS (SELECT CAST(j.key AS INTEGER) AS level, j.value AS score"
    " FROM player_scores p, json_each(p.scores) j WHERE p.game = ?1)," GLIM_FIGURES_FROM_SCORES;
const char* const kPgLevelFigures =
    "WITH s AS (SELECT j.key::int AS level, j.value::int AS score"
    " FROM player_scores p, jsonb_each_text(p.scores::jsonb) j WHERE p.game = $1)," GLIM_FIGURES_FROM_SCORES;

#undef GLIM_FIGURES_FROM_SCORES

// Every dollar sign is replaced, so a statement passed here must not hold one inside a literal.
std::string forSqlite(const char* sql) {
    std::string out(sql);
    for (char& c : out) {
        if (c == '$') c = '?';
    }
    return out;
}

}  // namespace svc::schema
