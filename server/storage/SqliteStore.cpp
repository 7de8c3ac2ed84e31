// SQLite backend. Group commit keeps writes fast although every commit is synced: requests that
// arrive while one batch is being written all go into the next one.
#include "storage/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <unordered_map>

#include "Json.h"
#include "Log.h"
#include "Payloads.h"
#include "storage/ConnectionPool.h"
#include "storage/Schema.h"
#include "storage/ScoresCache.h"
#include "storage/WriterThread.h"

namespace svc {
namespace {

// Keeps documents, scores, switches and sessions in one SQLite file, with each operation written
// as a small function over a connection. Reads run that function at once on a pooled connection in
// the caller's thread; writes hand it to the writer thread and wait for the commit. Scores take a
// further path: loads go through the cache, and a save puts its merged result there only after its
// commit. Starting takes the process lock first, then migrates, prepares the writer's statements
// and starts the writer thread.
constexpr int kBusyTimeoutMillis = 10'000;
constexpr size_t kMaxBatch = 512;

// The shared statements, then SQLite's own.
enum SqliteOnly { SqliteLoadScores = schema::QueryCount, SqliteLevelFigures, StatementCount };

// Ids below QueryCount are the shared statements; the two after them are SQLite's own, whose texts
// are used unconverted and so must already have SQLite's placeholders.
std::string statementSql(int id) {
    if (id < schema::QueryCount) return schema::forSqlite(schema::sql(static_cast<schema::Query>(id)));
    return id == SqliteLoadScores ? schema::kSqliteLoadScores : schema::kSqliteLevelFigures;
}

// Before the first connection: the library's memory statistics take one process-wide lock on every
// allocation, which readers on many threads would queue on.
void configureOnce() {
    // A static local is initialised once even if several threads arrive together. SQLite refuses
    // sqlite3_config after it has been initialised, so this has to come before any connection is
    // opened.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

class Connection {
public:
    // Statements go before their connection; closing first would leave it lingering until the last
    // one was finalized. Null pointers from a failed open or prepareAll are harmless to both
    // calls.
    ~Connection() {
        for (sqlite3_stmt* s : m_statements) sqlite3_finalize(s);
        sqlite3_close_v2(m_db);
    }

    bool open(const std::string& path, std::string& error) {
        // NOMUTEX means SQLite does not guard the connection, so it must never be used by two
        // threads at once.
        int rc = sqlite3_open_v2(path.c_str(), &m_db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            error = "cannot open " + path + ": " + (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
            return false;
        }
        sqlite3_busy_timeout(m_db, kBusyTimeoutMillis);
        return exec("PRAGMA journal_mode=WAL", error) && exec("PRAGMA synchronous=FULL", error);
    }

    bool prepareAll(std::string& error) {
        for (int q = 0; q < StatementCount; ++q) {
            std::string text = statementSql(q);
            // Compiled once and kept for the connection's life; the flag tells SQLite to expect
            // long use. The tables must exist by now, so the writer migrates before it prepares.
            if (sqlite3_prepare_v3(m_db, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &m_statements[q],
                                   nullptr) != SQLITE_OK) {
                error = std::string("cannot prepare a statement: ") + sqlite3_errmsg(m_db);
                return false;
            }
        }
        return true;
    }

    // Fixed statements without parameters (pragmas, schema, transactions).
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
        logLine("sqlite: %s", error.c_str());
        return false;
    }

    sqlite3* db() { return m_db; }
    sqlite3_stmt* statement(int id) { return m_statements[static_cast<size_t>(id)]; }

private:
    sqlite3* m_db = nullptr;
    std::array<sqlite3_stmt*, StatementCount> m_statements{};
};

// One use of a prepared statement: binds, steps, and resets it when it goes out of scope.
class Use {
public:
    // Borrows the connection's only copy of the statement: two live Use objects for the same id
    // would rebind and step each other's query.
    Use(Connection& c, int statement) : m_db(c.db()), m_s(c.statement(statement)) {}
    ~Use() {
        // Without the reset, a SELECT stopped after its first row would keep its read transaction,
        // and with it an old view of the file, open. Clearing the bindings drops the pointers to
        // the caller's text.
        sqlite3_reset(m_s);
        sqlite3_clear_bindings(m_s);
    }
    // The text is not copied: it must outlive the step.
    Use& text(int i, const std::string& v) {
        sqlite3_bind_text(m_s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
        return *this;
    }
    // Parameters count from 1, while the columns read below count from 0.
    Use& number(int i, int64_t v) {
        sqlite3_bind_int64(m_s, i, v);
        return *this;
    }
    // SQLITE_ROW or SQLITE_DONE; anything else is logged and given as SQLITE_ERROR.
    int step() {
        int rc = sqlite3_step(m_s);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) return rc;
        logLine("sqlite: %s", sqlite3_errmsg(m_db));
        return SQLITE_ERROR;
    }
    int64_t integer(int column) { return sqlite3_column_int64(m_s, column); }
    double real(int column) { return sqlite3_column_double(m_s, column); }
    std::string textAt(int column) {
        // The pointer is valid only until the next step or reset, hence the copy. The text is
        // fetched before its length, as fetching may convert the value; NULL gives an empty
        // string.
        const unsigned char* p = sqlite3_column_text(m_s, column);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<size_t>(sqlite3_column_bytes(m_s, column)))
                 : std::string();
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_s;
};

// Packs a list of any length into one text parameter, since a prepared statement has a fixed
// number of them. The ids a and b give ["a","b"]; the writer escapes quotes within an id.
std::string jsonArray(const std::vector<std::string>& items) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartArray();
    for (const auto& item : items) w.String(item.data(), static_cast<rapidjson::SizeType>(item.size()));
    w.EndArray();
    return {buffer.GetString(), buffer.GetSize()};
}

bool migrate(Connection& c, std::string& error) {
    // The write lock is taken before the version is read, so the version cannot change between the
    // check and the steps. Everything up to COMMIT succeeds or is undone together.
    if (!c.exec("BEGIN IMMEDIATE", error)) return false;
    auto fail = [&] {
        c.exec("ROLLBACK");
        return false;
    };
    if (!c.exec(schema::kCreateVersionTable, error)) return fail();
    sqlite3_stmt* read = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(c.db(), schema::kReadVersion, -1, &read, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(c.db());
        return fail();
    }
    // A newly created version table has no row, so `version` stays 0 and each migration runs.
    if (sqlite3_step(read) == SQLITE_ROW) version = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    if (version > schema::latestVersion()) {
        error = "the database's schema (version " + std::to_string(version) +
                ") is newer than this service's (" + std::to_string(schema::latestVersion()) + ")";
        return fail();
    }
    const auto& all = schema::migrations();
    // The migration to version v is at index v - 1: from version 3 to 5, indexes 3 and 4 run.
    for (int v = version + 1; v <= schema::latestVersion(); ++v) {
        for (const char* statement : all[static_cast<size_t>(v - 1)]) {
            if (!c.exec(schema::ddlFor(statement, true).c_str(), error)) return fail();
        }
        sqlite3_stmt* write = nullptr;
        std::string text = schema::forSqlite(schema::kWriteVersion);
        // Each call runs only if the one before it succeeded. The message is read before the
        // finalize, which could replace it.
        bool ok = sqlite3_prepare_v2(c.db(), text.c_str(), -1, &write, nullptr) == SQLITE_OK &&
                  sqlite3_bind_int(write, 1, v) == SQLITE_OK && sqlite3_step(write) == SQLITE_DONE;
        if (!ok) error = sqlite3_errmsg(c.db());
        sqlite3_finalize(write);
        if (!ok) return fail();
        logLine("sqlite: schema migrated to version %d", v);
    }
    return c.exec("COMMIT", error);
}

class SqliteStore final : public Store {
public:
    SqliteStore(std::string path, int readers, size_t cacheEntries)
        : m_path(std::move(path)),
          m_readers("sqlite", readers,
                    [this](Connection& c, std::string& error) {
                        return c.open(m_path, error) && c.prepareAll(error);
                    }),
          m_cache(cacheEntries) {}

    ~SqliteStore() override {
        // The writer stops before the lock is given up, so no commit from this process can follow
        // another process's start. Closing the descriptor releases the flock.
        m_writes.stop();
        if (m_lockFd >= 0) ::close(m_lockFd);
    }

    bool start(std::string& error) {
        // The scores cache is only right while every write passes this process.
        const std::string lockPath = m_path + ".lock";
        // The lock has a file of its own because closing a second descriptor on the database file
        // would drop SQLite's own POSIX locks on it. O_CLOEXEC keeps programs started from here
        // from holding on to the lock.
        m_lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // LOCK_NB refuses at once instead of waiting for the other process to end.
        if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
            error = m_path + " is in use by another glim-server; several service processes need PostgreSQL";
            return false;
        }
        m_writer = std::make_unique<Connection>();
        if (!m_writer->open(m_path, error) || !migrate(*m_writer, error) || !m_writer->prepareAll(error))
            return false;
        // Last, because from here on the writer's connection belongs to the writer thread.
        m_writes.start();
        return true;
    }

    std::string describe() const override { return "sqlite " + m_path + " (WAL)"; }

    bool loadDocument(const std::string& game, const std::string& player,
                      std::optional<std::string>& document) override {
        return read([&](Connection& c) {
            Use q(c, schema::LoadDocument);
            q.text(1, game).text(2, player);
            int rc = q.step();
            // A player without a document is no error: `document` is left as it came in and the
            // result is true.
            if (rc == SQLITE_ROW) document = q.textAt(0);
            return rc != SQLITE_ERROR;
        });
    }

    bool saveDocument(const std::string& game, const std::string& player, const std::string& document,
                      int64_t savedAt) override {
        // Capturing by reference works although the work runs on the writer thread, because
        // write() returns only after the job is finished.
        return write([&](Connection& c) {
            Use q(c, schema::SaveDocument);
            q.text(1, game).text(2, player).text(3, document).number(4, savedAt);
            return q.step() == SQLITE_DONE;
        });
    }

    bool loadScores(const std::string& game, const std::vector<std::string>& players,
                    std::vector<PlayerScores>& scores) override {
        return m_cache.readThrough(
            game, players,
            [&](const std::vector<std::string>& ids, ScoresCache::Rows& rows,
                ScoresCache::Clock::time_point&) {
                // Named so that it outlives the steps, as the bound text is not copied. The moment
                // of the read is left unchanged: this file is the database itself, with no replica
                // lag.
                const std::string idsJson = jsonArray(ids);
                return read([&](Connection& c) {
                    Use q(c, SqliteLoadScores);
                    q.text(1, game).text(2, idsJson);
                    int rc;
                    while ((rc = q.step()) == SQLITE_ROW) rows.emplace(q.textAt(0), q.textAt(1));
                    return rc != SQLITE_ERROR;
                });
            },
            scores);
    }

    bool saveScores(const std::string& game, const std::string& player,
                    const std::vector<LevelScore>& scores) override {
        // Filled by the work on the writer thread and read by `remember` after the commit, both
        // while this caller waits.
        std::string merged;
        auto remember = [&] { m_cache.store(ScoresCache::key(game, player), merged); };
        return write(
            [&](Connection& c) {
                // The writer's transaction holds the database's write lock, so the read and the write
                // below see no other writer in between, in this process or another.
                std::vector<LevelScore> stored;
                {
                    // The inner scope resets this query before the row is written. If two saves
                    // for one player share a batch, the second reads the first's uncommitted row,
                    // so neither is lost.
                    Use q(c, schema::LoadPlayerScores);
                    q.text(1, game).text(2, player);
                    int rc = q.step();
                    if (rc == SQLITE_ERROR) return false;
                    std::string why;
                    if (rc == SQLITE_ROW && !readScores(q.textAt(0), stored, why)) {
                        logLine("sqlite: stored scores unreadable (%s); replaced", why.c_str());
                        // A failed parse may have left some levels in the list; clearing it makes
                        // the merge start from the new scores alone.
                        stored.clear();
                    }
                }
                merged = scoresObject(mergeScores(stored, scores));
                Use q(c, schema::SavePlayerScores);
                q.text(1, game).text(2, player).text(3, merged);
                return q.step() == SQLITE_DONE;
            },
            remember);
    }

    bool loadSwitches(const std::string& game, std::optional<Switches>& switches) override {
        return read([&](Connection& c) {
            Use q(c, schema::LoadSwitches);
            q.text(1, game);
            int rc = q.step();
            // Without a row `switches` is left as it came in, so the caller can tell unset from
            // set.
            if (rc == SQLITE_ROW) switches = Switches{q.integer(0) != 0, static_cast<int>(q.integer(1))};
            return rc != SQLITE_ERROR;
        });
    }

    bool saveSwitches(const std::string& game, const Switches& switches) override {
        return write([&](Connection& c) {
            Use q(c, schema::SaveSwitches);
            q.text(1, game).number(2, switches.showRate ? 1 : 0).number(3, switches.showAd);
            return q.step() == SQLITE_DONE;
        });
    }

    bool levelFigures(const std::string& game, std::vector<LevelFigure>& figures) override {
        return read([&](Connection& c) {
            // Figures are appended below, so old content must go first. On failure the list may
            // hold only part of the levels.
            figures.clear();
            Use q(c, SqliteLevelFigures);
            q.text(1, game);
            int rc;
            while ((rc = q.step()) == SQLITE_ROW) {
                figures.push_back({static_cast<int>(q.integer(0)), q.integer(1), q.integer(2), q.real(3)});
            }
            return rc == SQLITE_DONE;
        });
    }

    bool saveSession(const std::string& id, int64_t expiresAt, int64_t now) override {
        return write([&](Connection& c) {
            // Expired sessions are removed with each new one, in the same transaction, so if
            // either statement fails neither change is kept.
            Use expired(c, schema::DeleteExpiredSessions);
            expired.number(1, now);
            if (expired.step() != SQLITE_DONE) return false;
            Use q(c, schema::SaveSession);
            q.text(1, id).number(2, expiresAt);
            return q.step() == SQLITE_DONE;
        });
    }

    bool loadSession(const std::string& id, std::optional<int64_t>& expiresAt) override {
        return read([&](Connection& c) {
            Use q(c, schema::LoadSession);
            q.text(1, id);
            int rc = q.step();
            // The expiry is returned without comparing it with the clock; that is left to the
            // caller, since an expired row can remain until the next saveSession.
            if (rc == SQLITE_ROW) expiresAt = q.integer(0);
            return rc != SQLITE_ERROR;
        });
    }

    bool deleteSession(const std::string& id) override {
        return write([&](Connection& c) {
            Use q(c, schema::DeleteSession);
            q.text(1, id);
            // Deleting an unknown session also ends in SQLITE_DONE, so it counts as success.
            return q.step() == SQLITE_DONE;
        });
    }

private:
    using Work = std::function<bool(Connection&)>;

    struct Job {
        Work work;
        // Runs once the job's transaction is committed, before the job is answered.
        std::function<void()> committed;
    };

    bool read(const Work& work) {
        std::unique_ptr<Connection> c = m_readers.take();
        if (!c) return false;
        // Each Use inside `work` is gone when it returns, so the connection goes back to the pool
        // with its statements reset.
        bool ok = work(*c);
        m_readers.giveBack(std::move(c));
        return ok;
    }

    // Queues `work` for the writer and waits until its batch is committed (true) or has failed.
    bool write(Work work, std::function<void()> committed = nullptr) {
        // The job stays on this stack while the writer holds a pointer to it, which is why submit
        // has to wait.
        Job job{std::move(work), std::move(committed)};
        return m_writes.submit(job);
    }

    // Runs the jobs in one transaction; on success answers them all, on failure answers none.
    bool commit(std::vector<Job*>& jobs) {
        Connection& c = *m_writer;
        if (!c.exec("BEGIN IMMEDIATE")) return false;
        for (Job* job : jobs) {
            // Any failing job undoes the whole batch, including jobs that had already succeeded.
            if (!job->work(c)) {
                c.exec("ROLLBACK");
                return false;
            }
        }
        if (!c.exec("COMMIT")) {
            // A failed COMMIT can leave the transaction open, which would make the next BEGIN
            // fail.
            c.exec("ROLLBACK");
            return false;
        }
        // Only now may the cache change: earlier, readers could be given scores that a failed
        // commit then loses. Running in job order leaves a player's last save in the cache.
        for (Job* job : jobs) {
            if (job->committed) job->committed();
        }
        return true;
    }

    std::string m_path;
    ConnectionPool<Connection> m_readers;
    int m_lockFd = -1;
    ScoresCache m_cache;

    std::unique_ptr<Connection> m_writer;
    // Its callback uses the writer's connection and the cache, so it is declared after both and
    // destroyed before them.
    WriterThread<Job> m_writes{kMaxBatch, [this](std::vector<Job*>& jobs) { return commit(jobs); }};
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& path, int readers, size_t cacheEntries,
                                       std::string& error) {
    configureOnce();
    auto store = std::make_unique<SqliteStore>(path, readers < 1 ? 1 : readers, cacheEntries);
    if (!store->start(error)) return nullptr;
    return store;
}

}  // namespace svc
