// Version 1: cloud documents, best scores and switches, keyed by game first so that one database
// can serve several games.
#include "storage/Schema.h"

namespace svc::schema {

const std::vector<std::vector<const char*>>& migrations() {
    static const std::vector<std::vector<const char*>> kMigrations = {
        {
            "CREATE TABLE cloud_documents (game TEXT NOT NULL, player TEXT NOT NULL, document TEXT NOT NULL,"
            " saved_at BIGINT NOT NULL, PRIMARY KEY (game, player))",
            "CREATE TABLE best_scores (game TEXT NOT NULL, player TEXT NOT NULL, level INTEGER NOT NULL,"
            " score INTEGER NOT NULL, PRIMARY KEY (game, player, level))",
            "CREATE INDEX best_scores_by_level ON best_scores (game, level, score)",
            "CREATE TABLE switches (game TEXT PRIMARY KEY, showrate INTEGER NOT NULL, showad INTEGER NOT NULL)",
        },
    };
    return kMigrations;
}

const char* const kCreateVersionTable = "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
const char* const kReadVersion = "SELECT COALESCE(MAX(version), 0) FROM schema_version";
const char* const kWriteVersion = "INSERT INTO schema_version (version) VALUES ($1)";

const char* sql(Query query) {
    switch (query) {
        case LoadDocument:
            return "SELECT document FROM cloud_documents WHERE game = $1 AND player = $2";
        case SaveDocument:
            return "INSERT INTO cloud_documents (game, player, document, saved_at) VALUES ($1, $2, $3, $4)"
                   " ON CONFLICT (game, player) DO UPDATE SET document = excluded.document, saved_at = excluded.saved_at";
        case LoadPlayerScores:
            return "SELECT level, score FROM best_scores WHERE game = $1 AND player = $2 ORDER BY level";
        case SaveScore:
            return "INSERT INTO best_scores (game, player, level, score) VALUES ($1, $2, $3, $4)"
                   " ON CONFLICT (game, player, level) DO UPDATE SET score = excluded.score"
                   " WHERE excluded.score > best_scores.score";
        case LoadSwitches:
            return "SELECT showrate, showad FROM switches WHERE game = $1";
        case SaveSwitches:
            return "INSERT INTO switches (game, showrate, showad) VALUES ($1, $2, $3)"
                   " ON CONFLICT (game) DO UPDATE SET showrate = excluded.showrate, showad = excluded.showad";
        case LevelFigures:
            // The median of an even count is the mean of the two middle scores.
            return "WITH ranked AS (SELECT level, score,"
                   " ROW_NUMBER() OVER (PARTITION BY level ORDER BY score) AS rn,"
                   " COUNT(*) OVER (PARTITION BY level) AS n FROM best_scores WHERE game = $1)"
                   " SELECT level, MAX(n), MAX(score),"
                   " AVG(CASE WHEN rn = (n + 1) / 2 OR rn = (n + 2) / 2 THEN score END)"
                   " FROM ranked GROUP BY level ORDER BY level";
        case QueryCount:
            break;
    }
    return "";
}

const char* const kPgLoadScores =
    "SELECT player, level, score FROM best_scores WHERE game = $1 AND player = ANY($2::text[])"
    " ORDER BY player, level";
const char* const kPgSaveScores =
    "INSERT INTO best_scores (game, player, level, score)"
    " SELECT $1, $2, l, s FROM unnest($3::int[], $4::int[]) AS t(l, s) ORDER BY l"
    " ON CONFLICT (game, player, level) DO UPDATE SET score = excluded.score"
    " WHERE excluded.score > best_scores.score";

std::string forSqlite(const char* sql) {
    std::string out(sql);
    for (char& c : out) {
        if (c == '$') c = '?';
    }
    return out;
}

}  // namespace svc::schema
