// The statistics on PostgreSQL: a pool of connections of their own with every statement prepared.
// A batch is one transaction that first claims its id, then locks its install's row, so that two
// copies of one batch, or two batches of one install, in any processes, take turns. A broken
// connection, a deadlock or a serialization failure rolls back and tries the whole batch again.
#include <libpq-fe.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

#include "Log.h"
#include "storage/ConnectionPool.h"
#include "storage/PostgresStore.h"
#include "storage/StatsStore.h"

namespace svc {
namespace {

using stats_schema::Query;

// Counts the first try as well, so a transaction is run again at most twice.
constexpr int kAttempts = 3;
constexpr auto kPoolWait = std::chrono::seconds(10);
// Another lock than the rest of the schema's, so that the two migrations never wait on each other.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7170798)";

// libpq prints server notices to stderr unless a processor is set; this one drops them.
void quiet(void*, const char*) {}

std::string textOf(const SqlValue& v) {
    if (const auto* n = std::get_if<int64_t>(&v)) return std::to_string(*n);
    if (const auto* d = std::get_if<double>(&v)) {
        char buffer[32];
        // Seventeen significant digits bring every finite double back unchanged: 0.1 is sent as
        // 0.10000000000000001.
        snprintf(buffer, sizeof buffer, "%.17g", *d);
        return buffer;
    }
    return std::get<std::string>(v);
}

// Owns one libpq connection and remembers the SQLSTATE of its latest statement, from which
// inTransaction() decides whether to try again.
class Connection final : public StatsStatements {
public:
    ~Connection() override { PQfinish(m_conn); }

    bool open(const std::string& url, std::string& error) {
        // A failed attempt still leaves an object that holds the error text, and the destructor
        // frees it. Call open() once per object, since m_conn is overwritten without being closed.
        m_conn = PQconnectdb(url.c_str());
        if (PQstatus(m_conn) != CONNECTION_OK) {
            error = std::string("cannot connect: ") + PQerrorMessage(m_conn);
            return false;
        }
        PQsetNoticeProcessor(m_conn, quiet, nullptr);
        return true;
    }

    // Prepared statements belong to the server session, so this runs after open() and again after
    // each reset. The server checks the tables a statement names while preparing it, so they must
    // exist by then.
    bool prepareAll(std::string& error) {
        for (int q = 0; q < stats_schema::QueryCount; ++q) {
            PGresult* r = PQprepare(m_conn, name(q).c_str(), stats_schema::sql(static_cast<Query>(q), true),
                                    0, nullptr);
            bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            if (!ok) {
                error = std::string("cannot prepare a statistics statement: ") + PQerrorMessage(m_conn);
                return false;
            }
        }
        return true;
    }

    // A fixed statement without parameters.
    bool exec(const char* sql) {
        PGresult* r = PQexec(m_conn, sql);
        ExecStatusType status = PQresultStatus(r);
        // Must come before PQclear, which frees the SQLSTATE with the result. The message logged
        // below belongs to the connection and outlives it.
        remember(r);
        PQclear(r);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return true;
        logLine("postgresql stats: %s: %s", sql, PQerrorMessage(m_conn));
        return false;
    }

    bool run(Query query, const std::vector<SqlValue>& params, SqlResult& result) override {
        std::vector<std::string> texts;
        texts.reserve(params.size());
        // All texts are in place before the pointers to them are collected below; a vector that
        // grew afterwards could move short strings and leave those pointers dangling.
        for (const auto& p : params) texts.push_back(textOf(p));
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const auto& t : texts) {
            values.push_back(t.c_str());
            lengths.push_back(static_cast<int>(t.size()));
        }
        PGresult* r = PQexecPrepared(m_conn, name(query).c_str(), static_cast<int>(values.size()),
                                     values.data(), lengths.data(), nullptr, 0);
        ExecStatusType status = PQresultStatus(r);
        remember(r);
        result = {};
        bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (ok) {
            for (int row = 0; row < PQntuples(r); ++row) {
                std::vector<std::string> cells;
                // Built from pointer and length, so a cell may hold zero bytes. A NULL cell comes
                // out as an empty string, the same as an empty text.
                for (int c = 0; c < PQnfields(r); ++c)
                    cells.emplace_back(PQgetvalue(r, row, c), static_cast<size_t>(PQgetlength(r, row, c)));
                result.rows.push_back(std::move(cells));
            }
            const char* tuples = PQcmdTuples(r);
            // PQcmdTuples gives "3" for an UPDATE of three rows but an empty string for commands
            // that count none, on which std::stoll would throw.
            result.changes = tuples && *tuples ? std::stoll(tuples) : 0;
        } else {
            logLine("postgresql stats: a statement failed: %s", PQerrorMessage(m_conn));
        }
        PQclear(r);
        return ok;
    }

    // Whether the last failure is one that trying the transaction again can cure.
    bool worthRetrying() const {
        // 40P01 is a deadlock, 40001 a serialization failure and 23505 a unique violation. The
        // last can come from a concurrent transaction inserting the same key; a new transaction
        // then sees the committed row.
        return broken() || m_state == "40P01" || m_state == "40001" || m_state == "23505";
    }
    bool broken() const { return PQstatus(m_conn) != CONNECTION_OK; }
    // PQreset opens a new session, which knows none of the prepared statements, so the connection
    // is of use only once they are prepared again.
    bool reset() {
        PQreset(m_conn);
        std::string error;
        if (PQstatus(m_conn) == CONNECTION_OK && prepareAll(error)) return true;
        // An empty `error` means that the connection itself failed; otherwise it holds what
        // prepareAll() reported.
        logLine("postgresql stats: reconnecting failed: %s",
                error.empty() ? PQerrorMessage(m_conn) : error.c_str());
        return false;
    }
    PGconn* raw() { return m_conn; }

private:
    static std::string name(int id) { return "s" + std::to_string(id); }
    void remember(PGresult* r) {
        const char* s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        // A success clears the state, so worthRetrying() speaks of the latest statement only. A
        // lost connection may leave no SQLSTATE, which is why broken() is asked there too.
        m_state = s ? s : "";
    }

    PGconn* m_conn = nullptr;
    std::string m_state;
};

// One-off statement with text parameters; its first cell, when it has rows.
bool oneOff(Connection& c, const char* sql, const std::vector<std::string>& params, std::string* cell,
            std::string& error) {
    std::vector<const char*> values;
    for (const auto& p : params) values.push_back(p.c_str());
    PGresult* r = PQexecParams(c.raw(), sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0);
    ExecStatusType status = PQresultStatus(r);
    bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    // Without a row `cell` keeps what the caller put there; migrate() relies on this for its
    // starting version.
    if (ok && cell && PQntuples(r) > 0) *cell = PQgetvalue(r, 0, 0);
    if (!ok) error = std::string(sql) + ": " + PQerrorMessage(c.raw());
    PQclear(r);
    return ok;
}

bool migrate(Connection& c, std::string& error) {
    // Rolling back also releases the advisory lock. exec() logs its own failure and leaves `error`
    // alone, so the caller gets the first cause.
    auto fail = [&] {
        c.exec("ROLLBACK");
        return false;
    };
    // Stands when the version table has no row yet, so that every migration runs.
    std::string version = "0";
    // The lock is taken before the version is read and held until the transaction ends. A second
    // process starting at the same time waits here, then reads the version the first one committed
    // and finds those steps done.
    if (!oneOff(c, "BEGIN", {}, nullptr, error) || !oneOff(c, kMigrationLock, {}, nullptr, error) ||
        !oneOff(c, stats_schema::kCreateVersionTable, {}, nullptr, error) ||
        !oneOff(c, stats_schema::kReadVersion, {}, &version, error))
        return fail();
    const int from = std::stoi(version);
    if (from > stats_schema::latestVersion()) {
        error = "the database's statistics tables (version " + version + ") are newer than this service's (" +
                std::to_string(stats_schema::latestVersion()) + ")";
        return fail();
    }
    // Versions count from 1 and the list from 0: from version 2 to 4, entries 2 and 3 are run. All
    // steps share one transaction, so a failure in a later one undoes the earlier ones too.
    for (int v = from + 1; v <= stats_schema::latestVersion(); ++v) {
        for (const char* statement : stats_schema::migrations()[static_cast<size_t>(v - 1)]) {
            if (!oneOff(c, statement, {}, nullptr, error)) return fail();
        }
        if (!oneOff(c, stats_schema::kWriteVersion, {std::to_string(v)}, nullptr, error)) return fail();
        logLine("postgresql: statistics tables migrated to version %d", v);
    }
    return oneOff(c, "COMMIT", {}, nullptr, error);
}

class PostgresStatsStore final : public StatsStore {
public:
    PostgresStatsStore(std::string url, int connections)
        : m_url(std::move(url)),
          m_pool(
              "postgresql stats", connections,
              [this](Connection& c, std::string& error) {
                  // Runs for connections the pool opens itself, which therefore needs the tables
                  // that start() creates.
                  return c.open(m_url, error) && c.prepareAll(error);
              },
              kPoolWait) {}

    // Migrates before preparing, since the statements name the migrated tables. The connection
    // then goes to the pool instead of being closed.
    bool start(std::string& error) {
        auto c = std::make_unique<Connection>();
        if (!c->open(m_url, error) || !migrate(*c, error) || !c->prepareAll(error)) return false;
        m_pool.adopt(std::move(c));
        return true;
    }

    std::string describe() const override { return "postgresql " + describePostgresUrl(m_url); }

    bool storeBatch(const StatsBatch& batch, int64_t now, bool& duplicate) override {
        return inTransaction("BEGIN", [&](Connection& c) { return writeBatch(c, batch, now, duplicate); });
    }

    bool figures(const std::string& game, const StatsFilter& filter, int64_t seenBefore,
                 StatsFigures& figures) override {
        // One snapshot for the three sums.
        return inTransaction("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", [&](Connection& c) {
            return readFigures(c, game, filter, seenBefore, figures);
        });
    }

private:
    // `work` may run up to three times, each in a transaction of its own, so whatever it writes
    // outside the database must be set afresh on each run and not added to.
    template <class Work>
    bool inTransaction(const char* begin, Work work) {
        std::unique_ptr<Connection> c = m_pool.take();
        if (!c) return false;
        bool done = false;
        for (int i = 0; i < kAttempts && !done; ++i) {
            // A connection may come from the pool broken or break during the previous try. If it
            // cannot be reset, the remaining tries are given up.
            if (c->broken() && !c->reset()) break;
            if (c->exec(begin) && work(*c) && c->exec("COMMIT")) {
                done = true;
                break;
            }
            // Asked before the ROLLBACK, whose own result would overwrite the SQLSTATE of the
            // failure.
            bool again = c->worthRetrying();
            // A broken connection needs no rollback: the server drops an open transaction when its
            // session ends.
            if (!c->broken()) c->exec("ROLLBACK");
            if (!again) break;
            logLine("postgresql stats: trying the transaction again");
        }
        // Reached from every way out of the loop, so that the pool gets its connection back after
        // a failure too.
        m_pool.giveBack(std::move(c));
        return done;
    }

    // Declared before the pool, whose opener reads it: it is built first and destroyed last.
    std::string m_url;
    ConnectionPool<Connection> m_pool;
};

}  // namespace

std::unique_ptr<StatsStore> openPostgresStatsStore(const std::string& url, int connections,
                                                   std::string& error) {
    // Made on the heap and never moved afterwards, as the pool's opener holds the store's `this`.
    auto store = std::make_unique<PostgresStatsStore>(url, connections < 1 ? 1 : connections);
    if (!store->start(error)) return nullptr;
    return store;
}

}  // namespace svc
