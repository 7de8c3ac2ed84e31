// The listening connection also sends a query now and then, since a connection whose peer vanished
// without a word would otherwise look idle, and a cache trusted past a silent drop would keep
// answering scores that other processes have since raised.
#include "storage/PgScoresListener.h"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>

#include "Log.h"
#include "storage/PgConnection.h"

namespace svc {
namespace {

constexpr int kPollMillis = 250;
constexpr auto kHeartbeatEvery = std::chrono::seconds(2);
constexpr auto kHeartbeatAnswerWithin = std::chrono::seconds(5);
constexpr int kRetrySeconds = 1;

}  // namespace

PgScoresListener::~PgScoresListener() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void PgScoresListener::start() {
    m_thread = std::thread([this] { run(); });
}

bool PgScoresListener::pause(int seconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_wake.wait_for(lock, std::chrono::seconds(seconds), [&] { return m_stopping.load(); });
}

void PgScoresListener::run() {
    bool failing = false;
    while (!m_stopping) {
        PGconn* conn = pg::connect(m_url, "glim-scores-listener");
        bool listening = PQstatus(conn) == CONNECTION_OK;
        if (listening) {
            PGresult* r = PQexec(conn, (std::string("LISTEN ") + PgScoresNotifier::kChannel).c_str());
            listening = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
        }
        if (listening) {
            failing = false;
            // Whatever was kept before LISTEN took effect may have missed a notification.
            m_cache.clear();
            m_live = true;
            logLine("postgresql: listening for score changes; the scores cache is in use");
            listen(conn);
            m_live = false;
            m_cache.clear();
            if (!m_stopping) {
                logLine("postgresql: the score listener's connection was lost (%s); reads go to the database",
                        pg::errorText(conn).c_str());
            }
        } else if (!failing) {
            failing = true;
            logLine("postgresql: the score listener cannot connect (%s); reads go to the database",
                    pg::errorText(conn).c_str());
        }
        PQfinish(conn);
        if (!pause(kRetrySeconds)) break;
    }
}

void PgScoresListener::listen(PGconn* conn) {
    using Clock = std::chrono::steady_clock;
    auto lastBeat = Clock::now();
    bool beatPending = false;
    while (!m_stopping) {
        pollfd p{PQsocket(conn), POLLIN, 0};
        if (p.fd < 0 || poll(&p, 1, kPollMillis) < 0) return;
        if (!PQconsumeInput(conn)) return;
        while (PGnotify* n = PQnotifies(conn)) {
            std::vector<std::string> keys;
            if (n->be_pid != 0 && n->be_pid == m_own.backendPid()) {
                // This process's own writes: the cache has them already.
            } else if (PgScoresNotifier::keysOf(n->extra, keys)) {
                for (const auto& key : keys) m_cache.drop(key);
            } else {
                // Not ours to read: forget everything rather than risk keeping what it meant.
                logLine("postgresql: an unreadable score notification; the scores cache is emptied");
                m_cache.clear();
            }
            PQfreemem(n);
        }
        while (beatPending && !PQisBusy(conn)) {
            PGresult* r = PQgetResult(conn);
            if (!r) {
                beatPending = false;
                break;
            }
            bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
            PQclear(r);
            if (!ok) return;
        }
        auto now = Clock::now();
        if (beatPending && now - lastBeat > kHeartbeatAnswerWithin) return;
        if (!beatPending && now - lastBeat > kHeartbeatEvery) {
            if (!PQsendQuery(conn, "SELECT 1")) return;
            beatPending = true;
            lastBeat = now;
        }
        if (PQstatus(conn) != CONNECTION_OK) return;
    }
}

}  // namespace svc
