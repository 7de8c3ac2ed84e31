// PostgreSQL backend. A connection that breaks is reset and its statements prepared again; an
// operation that met a broken connection, a deadlock or a serialization failure is tried again
// whole, which is safe because every write gives the same result twice.
// Players' best scores are kept in memory while PgScoresListener hears every other process's
// commits; one instant stays open, between another process's commit and its notification's
// arrival, in which a read here answers the best scores from before that commit (README).
#include "storage/PostgresStore.h"

#include <libpq-fe.h>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "Log.h"
#include "Payloads.h"
#include "storage/ConnectionPool.h"
#include "storage/PgScoresListener.h"
#include "storage/RequestOrder.h"
#include "storage/Schema.h"
#include "storage/ScoresCache.h"

namespace svc {
namespace {

constexpr int kAttempts = 3;
constexpr auto kPoolWait = std::chrono::seconds(10);
// Any constant will do: the advisory lock only has to be the same one in every service process.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7170797)";

// Statement names on the server: "q0".."qN" for the shared queries, then the PostgreSQL-only ones.
enum PgOnly {
    PgLoadScores = schema::QueryCount,
    PgEnsureScores,
    PgLockScores,
    PgLevelFigures,
    PgNotifyScores,
    StatementCount
};

const char* statementSql(int id) {
    switch (id) {
        case PgLoadScores:
            return schema::kPgLoadScores;
        case PgEnsureScores:
            return schema::kPgEnsureScores;
        case PgLockScores:
            return schema::kPgLockScores;
        case PgLevelFigures:
            return schema::kPgLevelFigures;
        case PgNotifyScores:
            return schema::kPgNotifyScores;
        default:
            return schema::sql(static_cast<schema::Query>(id));
    }
}

struct Result {
    explicit Result(PGresult* result) : r(result) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ~Result() { PQclear(r); }
    PGresult* r;
    ExecStatusType status() const { return r ? PQresultStatus(r) : PGRES_FATAL_ERROR; }
    int rows() const { return r ? PQntuples(r) : 0; }
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(r, row, column), static_cast<size_t>(PQgetlength(r, row, column)));
    }
    int64_t integer(int row, int column) const {
        int64_t v = 0;
        const char* p = PQgetvalue(r, row, column);
        std::from_chars(p, p + PQgetlength(r, row, column), v);
        return v;
    }
    double real(int row, int column) const { return std::strtod(PQgetvalue(r, row, column), nullptr); }
    // The SQLSTATE of a failed statement ("" when none).
    std::string state() const {
        const char* s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        return s ? s : "";
    }
};

void quiet(void*, const char*) {}

class Connection {
public:
    ~Connection() { PQfinish(m_conn); }

    bool open(const std::string& url, std::string& error) {
        m_conn = PQconnectdb(url.c_str());
        if (PQstatus(m_conn) != CONNECTION_OK) {
            error = std::string("cannot connect: ") + PQerrorMessage(m_conn);
            return false;
        }
        // Notices ("relation already exists, skipping") are no news to an operator.
        PQsetNoticeProcessor(m_conn, quiet, nullptr);
        return true;
    }

    bool prepareAll(std::string& error) {
        for (int id = 0; id < StatementCount; ++id) {
            Result r{PQprepare(m_conn, name(id).c_str(), statementSql(id), 0, nullptr)};
            if (r.status() != PGRES_COMMAND_OK) {
                error = std::string("cannot prepare a statement: ") + PQerrorMessage(m_conn);
                return false;
            }
        }
        return true;
    }

    // A fixed statement without parameters (transactions, schema).
    bool exec(const char* sql, std::string& error) {
        Result r{PQexec(m_conn, sql)};
        if (r.status() == PGRES_COMMAND_OK || r.status() == PGRES_TUPLES_OK) return true;
        error = std::string(sql) + ": " + PQerrorMessage(m_conn);
        return false;
    }

    // Runs prepared statement `id` with text parameters.
    Result run(int id, const std::vector<std::string>& params) {
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const auto& p : params) {
            values.push_back(p.c_str());
            lengths.push_back(static_cast<int>(p.size()));
        }
        return Result{PQexecPrepared(m_conn, name(id).c_str(), static_cast<int>(params.size()), values.data(),
                                     lengths.data(), nullptr, 0)};
    }

    bool broken() const { return PQstatus(m_conn) != CONNECTION_OK; }
    // Reconnects a broken connection and prepares its statements again.
    bool reset() {
        PQreset(m_conn);
        std::string error;
        if (PQstatus(m_conn) == CONNECTION_OK && prepareAll(error)) return true;
        logLine("postgresql: reconnecting failed: %s",
                error.empty() ? PQerrorMessage(m_conn) : error.c_str());
        return false;
    }
    const char* message() const { return PQerrorMessage(m_conn); }

    PGconn* raw() { return m_conn; }

private:
    static std::string name(int id) { return "q" + std::to_string(id); }
    PGconn* m_conn = nullptr;
};

// {"a","b\"c"}: a text[] literal, passed as a parameter (never spliced into SQL).
std::string textArray(const std::vector<std::string>& items) {
    std::string out = "{";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += '"';
        for (char c : items[i]) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

bool migrate(Connection& c, std::string& error) {
    auto fail = [&] {
        std::string ignored;
        c.exec("ROLLBACK", ignored);
        return false;
    };
    if (!c.exec("BEGIN", error) || !c.exec(kMigrationLock, error)) return fail();
    if (!c.exec(schema::kCreateVersionTable, error)) return fail();
    Result read{PQexec(c.raw(), schema::kReadVersion)};
    if (read.status() != PGRES_TUPLES_OK || read.rows() != 1) {
        error = std::string("cannot read the schema version: ") + c.message();
        return fail();
    }
    int version = static_cast<int>(read.integer(0, 0));
    if (version > schema::latestVersion()) {
        error = "the database's schema (version " + std::to_string(version) +
                ") is newer than this service's (" + std::to_string(schema::latestVersion()) + ")";
        return fail();
    }
    const auto& all = schema::migrations();
    for (int v = version + 1; v <= schema::latestVersion(); ++v) {
        for (const char* statement : all[static_cast<size_t>(v - 1)]) {
            if (!c.exec(schema::ddlFor(statement, false).c_str(), error)) return fail();
        }
        std::string value = std::to_string(v);
        const char* params[] = {value.c_str()};
        Result prepared{PQprepare(c.raw(), "write_version", schema::kWriteVersion, 1, nullptr)};
        Result written{PQexecPrepared(c.raw(), "write_version", 1, params, nullptr, nullptr, 0)};
        Result dropped{PQexec(c.raw(), "DEALLOCATE write_version")};
        if (written.status() != PGRES_COMMAND_OK) {
            error = std::string("cannot record the schema version: ") + c.message();
            return fail();
        }
        logLine("postgresql: schema migrated to version %d", v);
    }
    return c.exec("COMMIT", error);
}

class PostgresStore final : public Store {
public:
    PostgresStore(std::string url, int connections, size_t cacheEntries)
        : m_url(std::move(url)),
          m_pool(
              "postgresql", connections,
              [this](Connection& c, std::string& error) {
                  return c.open(m_url, error) && c.prepareAll(error);
              },
              kPoolWait),
          m_cache(cacheEntries),
          m_listener(m_url, m_cache) {}

    bool start(std::string& error) {
        auto c = std::make_unique<Connection>();
        if (!c->open(m_url, error) || !migrate(*c, error) || !c->prepareAll(error)) return false;
        m_pool.adopt(std::move(c));
        m_listener.start();
        return true;
    }

    std::string describe() const override { return "postgresql " + describePostgresUrl(m_url); }

    bool loadDocument(const std::string& game, const std::string& player,
                      std::optional<std::string>& document) override {
        return attempt([&](Connection& c) {
            Result r = c.run(schema::LoadDocument, {game, player});
            if (r.status() != PGRES_TUPLES_OK) return failed(c, r);
            if (r.rows() > 0) document = r.text(0, 0);
            return Outcome::Done;
        });
    }

    bool saveDocument(const std::string& game, const std::string& player, const std::string& document,
                      int64_t savedAt) override {
        return attempt([&](Connection& c) {
            Result r = c.run(schema::SaveDocument, {game, player, document, std::to_string(savedAt)});
            return r.status() == PGRES_COMMAND_OK ? Outcome::Done : failed(c, r);
        });
    }

    bool loadScores(const std::string& game, const std::vector<std::string>& players,
                    std::vector<PlayerScores>& scores) override {
        if (!m_listener.live()) return loadScoresFromDatabase(game, players, scores);
        return m_cache.readThrough(
            game, players,
            [&](const std::vector<std::string>& ids, ScoresCache::Rows& rows) {
                std::vector<PlayerScores> found;
                if (!loadScoresFromDatabase(game, ids, found)) return false;
                for (auto& f : found) rows.emplace(std::move(f.player), std::move(f.scores));
                return true;
            },
            scores);
    }

    bool saveScores(const std::string& game, const std::string& player,
                    const std::vector<LevelScore>& scores) override {
        const std::string key = ScoresCache::key(game, player);
        // Taken before the row is locked, so that a newer commit heard of in between wins.
        const uint64_t generation = m_cache.generation(key);
        std::string merged;
        bool saved = attempt([&](Connection& c) {
            std::string error;
            if (!c.exec("BEGIN", error)) return c.broken() ? Outcome::Again : Outcome::Failed;
            Outcome outcome = mergeScoresLocked(c, game, player, scores, merged);
            if (outcome == Outcome::Done && c.exec("COMMIT", error)) return Outcome::Done;
            c.exec("ROLLBACK", error);
            if (outcome == Outcome::Done) {
                logLine("postgresql: commit failed: %s", c.message());
                return c.broken() ? Outcome::Again : Outcome::Failed;
            }
            return outcome;
        });
        // The next read here sees this write even before its own notification comes back.
        if (saved && m_listener.live()) m_cache.storeIfCurrent(key, merged, generation);
        else m_cache.drop(key);
        return saved;
    }

    bool loadSwitches(const std::string& game, std::optional<Switches>& switches) override {
        return attempt([&](Connection& c) {
            Result r = c.run(schema::LoadSwitches, {game});
            if (r.status() != PGRES_TUPLES_OK) return failed(c, r);
            if (r.rows() > 0) switches = Switches{r.integer(0, 0) != 0, static_cast<int>(r.integer(0, 1))};
            return Outcome::Done;
        });
    }

    bool saveSwitches(const std::string& game, const Switches& switches) override {
        return attempt([&](Connection& c) {
            Result r = c.run(schema::SaveSwitches,
                             {game, switches.showRate ? "1" : "0", std::to_string(switches.showAd)});
            return r.status() == PGRES_COMMAND_OK ? Outcome::Done : failed(c, r);
        });
    }

    bool levelFigures(const std::string& game, std::vector<LevelFigure>& figures) override {
        return attempt([&](Connection& c) {
            Result r = c.run(PgLevelFigures, {game});
            if (r.status() != PGRES_TUPLES_OK) return failed(c, r);
            figures.clear();
            for (int row = 0; row < r.rows(); ++row) {
                figures.push_back({static_cast<int>(r.integer(row, 0)), r.integer(row, 1), r.integer(row, 2),
                                   r.real(row, 3)});
            }
            return Outcome::Done;
        });
    }

private:
    enum class Outcome { Done, Again, Failed };

    // Logs a failed statement and says whether trying again can help: a broken connection, a
    // deadlock or a serialization failure.
    static Outcome failed(Connection& c, const Result& r) {
        std::string state = r.state();
        bool again = c.broken() || state == "40P01" || state == "40001";
        logLine("postgresql: a statement failed%s: %s", again ? " (trying again)" : "", c.message());
        return again ? Outcome::Again : Outcome::Failed;
    }

    // Inside a transaction: the player's row is made to exist and locked, merged and written, and
    // every process told on commit.
    Outcome mergeScoresLocked(Connection& c, const std::string& game, const std::string& player,
                              const std::vector<LevelScore>& scores, std::string& merged) {
        Result ensured = c.run(PgEnsureScores, {game, player});
        if (ensured.status() != PGRES_COMMAND_OK) return failed(c, ensured);
        Result locked = c.run(PgLockScores, {game, player});
        if (locked.status() != PGRES_TUPLES_OK || locked.rows() != 1) return failed(c, locked);
        std::vector<LevelScore> stored;
        std::string why;
        if (!readScores(locked.text(0, 0), stored, why)) {
            logLine("postgresql: stored scores unreadable (%s); replaced", why.c_str());
            stored.clear();
        }
        merged = scoresObject(mergeScores(stored, scores));
        Result saved = c.run(schema::SavePlayerScores, {game, player, merged});
        if (saved.status() != PGRES_COMMAND_OK) return failed(c, saved);
        Result told = c.run(PgNotifyScores, {PgScoresListener::payload(game, player)});
        return told.status() == PGRES_TUPLES_OK ? Outcome::Done : failed(c, told);
    }

    bool loadScoresFromDatabase(const std::string& game, const std::vector<std::string>& players,
                                std::vector<PlayerScores>& scores) {
        return attempt([&](Connection& c) {
            Result r = c.run(PgLoadScores, {game, textArray(players)});
            if (r.status() != PGRES_TUPLES_OK) return failed(c, r);
            std::unordered_map<std::string, std::string> found;
            for (int row = 0; row < r.rows(); ++row) found.emplace(r.text(row, 0), r.text(row, 1));
            inRequestOrder(players, found, scores);
            return Outcome::Done;
        });
    }

    // Runs `work` on a pooled connection, up to three times while it asks to be tried again.
    bool attempt(const std::function<Outcome(Connection&)>& work) {
        std::unique_ptr<Connection> c = m_pool.take();
        if (!c) return false;
        Outcome outcome = Outcome::Again;
        for (int i = 0; i < kAttempts && outcome == Outcome::Again; ++i) {
            if (c->broken() && !c->reset()) {
                outcome = Outcome::Failed;
                break;
            }
            outcome = work(*c);
        }
        m_pool.giveBack(std::move(c));
        return outcome == Outcome::Done;
    }

    std::string m_url;
    ConnectionPool<Connection> m_pool;
    ScoresCache m_cache;
    // Last, so that its thread stops before the cache goes.
    PgScoresListener m_listener;
};

}  // namespace

std::string describePostgresUrl(const std::string& url) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
    if (!options) {
        PQfreemem(error);
        return "(unreadable URL)";
    }
    std::string host, port, db, user;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val) continue;
        if (!strcmp(o->keyword, "host")) host = o->val;
        if (!strcmp(o->keyword, "port")) port = o->val;
        if (!strcmp(o->keyword, "dbname")) db = o->val;
        if (!strcmp(o->keyword, "user")) user = o->val;
    }
    PQconninfoFree(options);
    std::string out = user.empty() ? "" : user + "@";
    out += host.empty() ? "localhost" : host;
    if (!port.empty()) out += ":" + port;
    return out + "/" + db;
}

std::unique_ptr<Store> openPostgresStore(const std::string& url, int connections, size_t cacheEntries,
                                         std::string& error) {
    auto store = std::make_unique<PostgresStore>(url, connections < 1 ? 1 : connections, cacheEntries);
    if (!store->start(error)) return nullptr;
    return store;
}

}  // namespace svc
