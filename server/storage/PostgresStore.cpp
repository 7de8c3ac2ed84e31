// PostgreSQL backend. A connection that breaks is reset and its statements prepared again; an
// operation that met a broken connection, a deadlock or a serialization failure is tried again
// whole, which is safe because every write gives the same result twice. While the database does
// not answer at all, requests fail at once for a second at a time instead of each waiting on it.
// Score writes that arrive together are merged in one statement (GroupCommit), and other processes
// hear of them after the commit (PgScoresNotifier); players' best scores are kept in memory no
// longer than the age bound, whatever notices were lost (README).
#include "storage/PostgresStore.h"

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>

#include "Log.h"
#include "Payloads.h"
#include "storage/ConnectionPool.h"
#include "storage/GroupCommit.h"
#include "storage/PgConnection.h"
#include "storage/PgReadReplica.h"
#include "storage/PgScoresListener.h"
#include "storage/PgScoresNotifier.h"
#include "storage/RequestOrder.h"
#include "storage/Schema.h"
#include "storage/ScoresCache.h"

namespace svc {
namespace {

using pg::Connection;
using pg::Result;
using Clock = std::chrono::steady_clock;

constexpr int kAttempts = 3;
constexpr auto kPoolWait = std::chrono::seconds(5);
constexpr auto kRetryDownEvery = std::chrono::seconds(1);
constexpr size_t kMaxScoreBatch = 256;
// Score batches committed at once: each is one statement and one commit, so a few keep the
// database busy while the next batches gather; more only split the same writes into smaller ones.
constexpr int kScoreWriters = 4;
// Any constant will do: the advisory lock only has to be the same one in every service process.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7170797)";

// Statement indexes: the shared queries, then the PostgreSQL-only ones.
enum PgOnly { PgLoadScores = schema::QueryCount, PgMergeScores, PgLevelFigures, StatementCount };

const std::vector<pg::Statement>& statements() {
    static const std::vector<pg::Statement> all = [] {
        std::vector<pg::Statement> s;
        for (int id = 0; id < schema::QueryCount; ++id)
            s.push_back({schema::sql(static_cast<schema::Query>(id))});
        s.push_back({schema::kPgLoadScores});
        s.push_back({schema::kPgMergeScores});
        s.push_back({schema::kPgLevelFigures});
        return s;
    }();
    return all;
}

bool migrate(Connection& c, std::string& error) {
    auto fail = [&] {
        std::string ignored;
        c.exec("ROLLBACK", ignored);
        return false;
    };
    if (!c.exec("BEGIN", error) || !c.exec(kMigrationLock, error)) return fail();
    if (!c.exec(schema::kCreateVersionTable, error)) return fail();
    Result read = c.execResult(schema::kReadVersion);
    if (read.status() != PGRES_TUPLES_OK || read.rows() != 1) {
        error = "cannot read the schema version: " + c.message();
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
        Result written{PQexecParams(c.raw(), schema::kWriteVersion, 1, nullptr, params, nullptr, nullptr, 0)};
        if (written.status() != PGRES_COMMAND_OK) {
            error = "cannot record the schema version: " + c.message();
            return fail();
        }
        logLine("postgresql: schema migrated to version %d", v);
    }
    return c.exec("COMMIT", error);
}

// Whether the database answers at all. After a failure to reach it, one request a second tries
// again; the others are refused at once, so that none waits on a database that is away.
class Reachability {
public:
    bool mayTry() {
        if (!m_down.load(std::memory_order_acquire)) return true;
        int64_t now = Clock::now().time_since_epoch().count();
        int64_t next = m_nextTry.load();
        return now >= next &&
               m_nextTry.compare_exchange_strong(next, now + Clock::duration(kRetryDownEvery).count());
    }
    void unreachable(const std::string& why) {
        m_nextTry = (Clock::now() + kRetryDownEvery).time_since_epoch().count();
        if (!m_down.exchange(true)) {
            logLine(
                "postgresql: the database does not answer (%s); requests get 503 until it does, "
                "trying again every second",
                why.c_str());
        }
    }
    void reached() {
        if (m_down.load(std::memory_order_acquire) && m_down.exchange(false))
            logLine("postgresql: the database answers again");
    }

private:
    std::atomic<bool> m_down{false};
    std::atomic<int64_t> m_nextTry{0};
};

// One request's score write, as GroupCommit carries it.
struct ScoreWrite {
    const std::string* game;
    const std::string* player;
    const std::vector<LevelScore>* scores;
    std::string merged;
    Clock::time_point sentAt;
    bool saved = false;
};

class PostgresStore final : public Store {
public:
    PostgresStore(std::string url, const StoreOptions& options)
        : m_url(std::move(url)),
          m_pool(
              "postgresql", options.connections,
              [this](Connection& c, std::string& error) {
                  return c.open(m_url, "glim-server", statements(), error);
              },
              kPoolWait),
          m_cache(options.scoreCacheEntries, options.scoreCacheMaxAge),
          m_writes(std::min(kScoreWriters, options.connections / 2), kMaxScoreBatch,
                   [this](std::vector<ScoreWrite*>& batch) { commitScores(batch); }),
          m_notifier(m_url),
          m_listener(m_url, m_cache, m_notifier) {
        if (!options.readUrl.empty()) {
            m_replica = std::make_unique<PgReadReplica>(m_url, options.readUrl, statements(),
                                                        options.connections, options.scoreCacheMaxAge / 2);
        }
    }

    bool start(std::string& error) {
        static const std::vector<pg::Statement> kNone;
        Connection c;
        if (!c.open(m_url, "glim-server", kNone, error) || !migrate(c, error)) return false;
        m_notifier.start();
        m_listener.start();
        if (m_replica) m_replica->start();
        return true;
    }

    std::string describe() const override {
        std::string out = "postgresql " + describePostgresUrl(m_url);
        if (m_replica) out += ", best scores read from the replica " + describePostgresUrl(m_replica->url());
        return out;
    }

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
        auto readMissing = [&](const std::vector<std::string>& ids, ScoresCache::Rows& rows,
                               Clock::time_point& asOf) {
            return loadScoresFromDatabase(game, ids, rows, asOf);
        };
        if (m_listener.live()) return m_cache.readThrough(game, players, readMissing, scores);
        ScoresCache::Rows rows;
        Clock::time_point asOf = Clock::now();
        if (!readMissing(players, rows, asOf)) return false;
        inRequestOrder(players, rows, scores);
        return true;
    }

    bool saveScores(const std::string& game, const std::string& player,
                    const std::vector<LevelScore>& scores) override {
        const std::string key = ScoresCache::key(game, player);
        // Taken before the write is sent, so that a newer commit heard of in between wins.
        const uint64_t generation = m_cache.generation(key);
        ScoreWrite write{&game, &player, &scores, {}, {}, false};
        m_writes.submit(write);
        // The next read here sees this write at once; the other processes hear of it shortly
        // (commitScores hands the batch's players to the notifier).
        if (write.saved && m_listener.live())
            m_cache.storeIfCurrent(key, write.merged, generation, write.sentAt);
        else m_cache.drop(key);
        return write.saved;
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

    bool saveSession(const std::string& id, int64_t expiresAt, int64_t now) override {
        return attempt([&](Connection& c) {
            Result expired = c.run(schema::DeleteExpiredSessions, {std::to_string(now)});
            if (expired.status() != PGRES_COMMAND_OK) return failed(c, expired);
            Result r = c.run(schema::SaveSession, {id, std::to_string(expiresAt)});
            return r.status() == PGRES_COMMAND_OK ? Outcome::Done : failed(c, r);
        });
    }

    bool loadSession(const std::string& id, std::optional<int64_t>& expiresAt) override {
        return attempt([&](Connection& c) {
            Result r = c.run(schema::LoadSession, {id});
            if (r.status() != PGRES_TUPLES_OK) return failed(c, r);
            if (r.rows() > 0) expiresAt = r.integer(0, 0);
            return Outcome::Done;
        });
    }

    bool deleteSession(const std::string& id) override {
        return attempt([&](Connection& c) {
            Result r = c.run(schema::DeleteSession, {id});
            return r.status() == PGRES_COMMAND_OK ? Outcome::Done : failed(c, r);
        });
    }

private:
    enum class Outcome { Done, Again, Failed };

    // Logs a failed statement and says whether trying again can help: a broken connection, a
    // deadlock or a serialization failure.
    static Outcome failed(Connection& c, const Result& r) {
        std::string state = r.state();
        bool again = c.broken() || state == "40P01" || state == "40001";
        logLine("postgresql: a statement failed%s: %s", again ? " (trying again)" : "", c.message().c_str());
        return again ? Outcome::Again : Outcome::Failed;
    }

    // One statement for the whole batch; a player named by several writes is raised once by all of
    // them. A batch that fails for a reason other than the database being away is tried one write
    // at a time, so that one write cannot take the others with it.
    void commitScores(std::vector<ScoreWrite*>& batch) {
        std::map<std::pair<std::string, std::string>, std::vector<LevelScore>> raise;
        for (ScoreWrite* w : batch) {
            auto& levels = raise[{*w->game, *w->player}];
            levels = mergeScores(levels, *w->scores);
        }
        std::vector<std::string> games, players, objects;
        for (const auto& [who, levels] : raise) {
            games.push_back(who.first);
            players.push_back(who.second);
            objects.push_back(scoresObject(levels));
        }
        const std::vector<std::string> params{pg::textArray(games), pg::textArray(players),
                                              pg::textArray(objects)};
        std::map<std::pair<std::string, std::string>, std::string> merged;
        const Clock::time_point sentAt = Clock::now();
        bool ok = attempt([&](Connection& c) {
            merged.clear();
            Result r = c.run(PgMergeScores, params);
            if (r.status() != PGRES_TUPLES_OK) return failed(c, r);
            for (int row = 0; row < r.rows(); ++row)
                merged[{r.text(row, 0), r.text(row, 1)}] = r.text(row, 2);
            return Outcome::Done;
        });
        if (!ok && batch.size() > 1 && m_reachability.mayTry()) {
            for (ScoreWrite* w : batch) {
                std::vector<ScoreWrite*> one{w};
                commitScores(one);
            }
            return;
        }
        for (ScoreWrite* w : batch) {
            auto it = merged.find({*w->game, *w->player});
            w->saved = ok && it != merged.end();
            if (w->saved) w->merged = it->second;
            w->sentAt = sentAt;
        }
        // The other processes hear of the whole batch at once.
        std::vector<std::pair<std::string, std::string>> changed;
        changed.reserve(merged.size());
        for (const auto& entry : merged) changed.push_back(entry.first);
        if (!changed.empty()) m_notifier.changed(changed);
    }

    // From the replica while it is nearly current, else from the primary. `asOf` is moved back to
    // the moment before which the replica is known to hold every commit.
    bool loadScoresFromDatabase(const std::string& game, const std::vector<std::string>& players,
                                ScoresCache::Rows& rows, Clock::time_point& asOf) {
        const std::vector<std::string> params{game, pg::textArray(players)};
        auto work = [&](Connection& c) {
            Result r = c.run(PgLoadScores, params);
            if (r.status() != PGRES_TUPLES_OK) return failed(c, r);
            rows.clear();
            for (int row = 0; row < r.rows(); ++row) rows.emplace(r.text(row, 0), r.text(row, 1));
            return Outcome::Done;
        };
        Clock::time_point current;
        if (m_replica && m_replica->usable(current)) {
            if (attemptOn(m_replica->pool(), work, nullptr)) {
                asOf = std::min(asOf, current);
                return true;
            }
        }
        return attempt(work);
    }

    bool attempt(const std::function<Outcome(Connection&)>& work) {
        return attemptOn(m_pool, work, &m_reachability);
    }

    // Runs `work` on a connection of `pool`, up to three times while it asks to be tried again.
    static bool attemptOn(ConnectionPool<Connection>& pool, const std::function<Outcome(Connection&)>& work,
                          Reachability* reachability) {
        if (reachability && !reachability->mayTry()) return false;
        std::unique_ptr<Connection> c = pool.take();
        if (!c) {
            if (reachability) reachability->unreachable("no connection");
            return false;
        }
        Outcome outcome = Outcome::Again;
        for (int i = 0; i < kAttempts && outcome == Outcome::Again; ++i) {
            if (c->broken() && !c->reset()) {
                if (reachability) reachability->unreachable(c->message());
                outcome = Outcome::Failed;
                break;
            }
            outcome = work(*c);
        }
        if (reachability && outcome == Outcome::Done) reachability->reached();
        if (reachability && outcome != Outcome::Done && c->broken()) reachability->unreachable(c->message());
        pool.giveBack(std::move(c));
        return outcome == Outcome::Done;
    }

    std::string m_url;
    ConnectionPool<Connection> m_pool;
    Reachability m_reachability;
    ScoresCache m_cache;
    GroupCommit<ScoreWrite> m_writes;
    std::unique_ptr<PgReadReplica> m_replica;
    PgScoresNotifier m_notifier;
    // Last, so that its thread stops before the cache and the notifier go.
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

std::unique_ptr<Store> openPostgresStore(const std::string& url, const StoreOptions& options,
                                         std::string& error) {
    StoreOptions o = options;
    if (o.connections < 1) o.connections = 1;
    auto store = std::make_unique<PostgresStore>(url, o);
    if (!store->start(error)) return nullptr;
    return store;
}

}  // namespace svc
