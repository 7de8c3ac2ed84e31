// The statistics on SQLite: connections of their own to the service's file. Readers come from a
// pool; batches go to one writer thread that commits whatever has queued up in one synced
// transaction (the file's other writer takes turns with it through SQLite's lock).
#include <sqlite3.h>

#include <array>

#include "Log.h"
#include "storage/ConnectionPool.h"
#include "storage/StatsStore.h"
#include "storage/WriterThread.h"

namespace svc {
namespace {

using stats_schema::Query;

// Runs the shared statistics code, writeBatch and readFigures, on SQLite connections that each
// carry their own set of prepared statements. Starting the store migrates the tables on the
// writer's connection, prepares its statements and only then starts the writer thread; a statement
// cannot be prepared before its tables exist. A batch travels as a Job from storeBatch to commit,
// which leaves the duplicate flag in it. Figures are read on the caller's thread with a connection
// borrowed from the pool.
constexpr int kBusyTimeoutMillis = 10'000;
constexpr size_t kMaxGroup = 256;

// Turns numbered placeholders into SQLite's form, so $2 becomes ?2 and keeps its number. Each
// dollar sign is replaced, even inside a quoted literal, so the shared texts may use it for
// placeholders only.
std::string forSqlite(const char* sql) {
    std::string out(sql);
    for (char& c : out) {
        if (c == '$') c = '?';
    }
    return out;
}

class Connection final : public StatsStatements {
public:
    // Also cleans up after a failed open or prepareAll: finalizing or closing a null pointer does
    // nothing, and a handle that failed to open still has to be closed.
    ~Connection() override {
        for (sqlite3_stmt* s : m_statements) sqlite3_finalize(s);
        sqlite3_close_v2(m_db);
    }

    bool open(const std::string& path, std::string& error) {
        // NOMUTEX leaves out SQLite's own locking of the connection, so only one thread may use it
        // at a time. The pool lends a connection to one reader, and the writer's belongs to the
        // writer thread once that has started.
        if (sqlite3_open_v2(path.c_str(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            error = "cannot open " + path + ": " + (m_db ? sqlite3_errmsg(m_db) : "out of memory");
            return false;
        }
        sqlite3_busy_timeout(m_db, kBusyTimeoutMillis);
        return exec("PRAGMA journal_mode=WAL", error) && exec("PRAGMA synchronous=FULL", error);
    }

    bool prepareAll(std::string& error) {
        for (int q = 0; q < stats_schema::QueryCount; ++q) {
            const std::string text = forSqlite(stats_schema::sql(static_cast<Query>(q), false));
            if (sqlite3_prepare_v3(m_db, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT,
                                   &m_statements[static_cast<size_t>(q)], nullptr) != SQLITE_OK) {
                error = std::string("cannot prepare a statistics statement: ") + sqlite3_errmsg(m_db);
                return false;
            }
        }
        return true;
    }

    bool exec(const char* sql, std::string& error) {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
        error = std::string(sql) + ": " + (message ? message : sqlite3_errmsg(m_db));
        sqlite3_free(message);
        return false;
    }
    bool exec(const char* sql) {
        std::string error;
        if (exec(sql, error)) return true;
        logLine("sqlite stats: %s", error.c_str());
        return false;
    }

    // Binds by position, the first value to ?1, and collects the rows as text. After a failed
    // step, the rows read so far stay in `result` and the return value is false.
    bool run(Query query, const std::vector<SqlValue>& params, SqlResult& result) override {
        sqlite3_stmt* s = m_statements[static_cast<size_t>(query)];
        result = {};
        int i = 1;
        for (const auto& p : params) {
            if (const auto* n = std::get_if<int64_t>(&p)) sqlite3_bind_int64(s, i, *n);
            else if (const auto* d = std::get_if<double>(&p)) sqlite3_bind_double(s, i, *d);
            else {
                const auto& t = std::get<std::string>(p);
                // The text is not copied; `params` outlives the steps, and the bindings are
                // cleared before returning so that no pointer to it remains.
                sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
            }
            ++i;
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // The text is fetched before its byte count, because fetching may convert the
                // value and change its length. A NULL becomes an empty string.
                const unsigned char* text = sqlite3_column_text(s, c);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "",
                                 static_cast<size_t>(sqlite3_column_bytes(s, c)));
            }
            result.rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) logLine("sqlite stats: %s", sqlite3_errmsg(m_db));
        // SQLite keeps this count from the last INSERT, UPDATE or DELETE, so after a SELECT it
        // says nothing about the query just run.
        result.changes = sqlite3_changes(m_db);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE;
    }

    sqlite3* db() { return m_db; }

private:
    sqlite3* m_db = nullptr;
    std::array<sqlite3_stmt*, stats_schema::QueryCount> m_statements{};
};

// A one-off statement with one integer parameter (or none); the first column of the first row.
bool scalar(Connection& c, const char* text, int param, bool bind, int& out, std::string& error) {
    sqlite3_stmt* s = nullptr;
    const std::string sql = forSqlite(text);
    bool ok = sqlite3_prepare_v2(c.db(), sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
              (!bind || sqlite3_bind_int(s, 1, param) == SQLITE_OK);
    int rc = ok ? sqlite3_step(s) : SQLITE_ERROR;
    // Without a row `out` keeps the caller's value, which is how an empty version table reads as
    // version 0.
    if (rc == SQLITE_ROW) out = sqlite3_column_int(s, 0);
    ok = ok && (rc == SQLITE_ROW || rc == SQLITE_DONE);
    // The message is read before the finalize below, which may replace it.
    if (!ok) error = sqlite3_errmsg(c.db());
    sqlite3_finalize(s);
    return ok;
}

bool migrate(Connection& c, std::string& error) {
    // Takes the write lock before the version is read, so two processes starting together cannot
    // both apply the same step.
    if (!c.exec("BEGIN IMMEDIATE", error)) return false;
    auto fail = [&] {
        // This exec logs its own failure and leaves `error` with the reason for the rollback.
        c.exec("ROLLBACK");
        return false;
    };
    int version = 0, ignored = 0;
    if (!c.exec(stats_schema::kCreateVersionTable, error) ||
        !scalar(c, stats_schema::kReadVersion, 0, false, version, error))
        return fail();
    if (version > stats_schema::latestVersion()) {
        error = "the database's statistics tables (version " + std::to_string(version) +
                ") are newer than this service's (" + std::to_string(stats_schema::latestVersion()) + ")";
        return fail();
    }
    // Step v is at index v - 1: with version 2 stored and 4 the latest, indexes 2 and 3 run. All
    // steps and version writes share one transaction, so a failure leaves the old version and
    // tables.
    for (int v = version + 1; v <= stats_schema::latestVersion(); ++v) {
        for (const char* statement : stats_schema::migrations()[static_cast<size_t>(v - 1)]) {
            if (!c.exec(statement, error)) return fail();
        }
        if (!scalar(c, stats_schema::kWriteVersion, v, true, ignored, error)) return fail();
        logLine("sqlite: statistics tables migrated to version %d", v);
    }
    return c.exec("COMMIT", error);
}

class SqliteStatsStore final : public StatsStore {
public:
    SqliteStatsStore(std::string path, int readers)
        : m_path(std::move(path)),
          m_readers("sqlite stats", readers, [this](Connection& c, std::string& error) {
              return c.open(m_path, error) && c.prepareAll(error);
          }) {}

    bool start(std::string& error) {
        m_writer = std::make_unique<Connection>();
        if (!m_writer->open(m_path, error) || !migrate(*m_writer, error) || !m_writer->prepareAll(error))
            return false;
        m_writes.start();
        return true;
    }

    std::string describe() const override { return "sqlite " + m_path; }

    bool storeBatch(const StatsBatch& batch, int64_t now, bool& duplicate) override {
        Job job{&batch, now};
        // The job lives on this stack and points at the caller's batch, so submit must not return
        // before the writer is done with it. The flag counts only when the result is true, as a
        // failed group was rolled back.
        const bool ok = m_writes.submit(job);
        duplicate = job.duplicate;
        return ok;
    }

    bool figures(const std::string& game, const StatsFilter& filter, int64_t seenBefore,
                 StatsFigures& figures) override {
        std::unique_ptr<Connection> c = m_readers.take();
        if (!c) return false;
        // One read transaction, so that the three sums come from one moment.
        bool ok = c->exec("BEGIN") && readFigures(*c, game, filter, seenBefore, figures);
        // The transaction must end before the connection goes back, or the next borrower's BEGIN
        // would fail inside it.
        c->exec(ok ? "COMMIT" : "ROLLBACK");
        m_readers.giveBack(std::move(c));
        return ok;
    }

private:
    struct Job {
        const StatsBatch* batch;
        int64_t now;
        bool duplicate = false;
    };

    // One failing batch rolls back the whole group, including batches already written before it.
    bool commit(std::vector<Job*>& jobs) {
        Connection& c = *m_writer;
        if (!c.exec("BEGIN IMMEDIATE")) return false;
        for (Job* job : jobs) {
            if (!writeBatch(c, *job->batch, job->now, job->duplicate)) {
                c.exec("ROLLBACK");
                return false;
            }
        }
        if (!c.exec("COMMIT")) {
            // A failed COMMIT can leave the transaction open, and the next group's BEGIN would
            // then fail.
            c.exec("ROLLBACK");
            return false;
        }
        return true;
    }

    std::string m_path;
    ConnectionPool<Connection> m_readers;
    std::unique_ptr<Connection> m_writer;
    // Declared last so that it is destroyed first, while the writer's connection its callback uses
    // still exists.
    WriterThread<Job> m_writes{kMaxGroup, [this](std::vector<Job*>& jobs) { return commit(jobs); }};
};

}  // namespace

std::unique_ptr<StatsStore> openSqliteStatsStore(const std::string& path, int readers, std::string& error) {
    auto store = std::make_unique<SqliteStatsStore>(path, readers < 1 ? 1 : readers);
    if (!store->start(error)) return nullptr;
    return store;
}

}  // namespace svc
