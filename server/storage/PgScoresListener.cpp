// The listening connection also sends a query now and then, since a connection whose peer vanished
// without a word would otherwise look idle, and a cache trusted past a silent drop would keep
// answering scores that other processes have since raised.
#include "storage/PgScoresListener.h"

#include <libpq-fe.h>
#include <poll.h>

#include <charconv>
#include <chrono>

#include "Log.h"

namespace svc {
namespace {

constexpr int kPollMillis = 250;
constexpr auto kHeartbeatEvery = std::chrono::seconds(2);
constexpr auto kHeartbeatAnswerWithin = std::chrono::seconds(5);
constexpr int kRetrySeconds = 1;

PGconn* connectListener(const std::string& url) {
    // The URL goes in as dbname (expanded), the rest adds to it.
    const char* keys[] = {"dbname",          "application_name",    "connect_timeout",  "keepalives",
                          "keepalives_idle", "keepalives_interval", "keepalives_count", nullptr};
    const char* values[] = {url.c_str(), "glim-scores-listener", "5", "1", "5", "2", "2", nullptr};
    return PQconnectdbParams(keys, values, 1);
}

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

std::string PgScoresListener::payload(const std::string& game, const std::string& player) {
    return std::to_string(game.size()) + ':' + game + player;
}

bool PgScoresListener::keyOf(const std::string& payload, std::string& key) {
    size_t length = 0;
    const char* begin = payload.data();
    const char* end = begin + payload.size();
    auto [colon, ec] = std::from_chars(begin, end, length);
    if (ec != std::errc() || colon == end || *colon != ':' || length > static_cast<size_t>(end - colon - 1))
        return false;
    const char* game = colon + 1;
    key = ScoresCache::key(std::string(game, length), std::string(game + length, end));
    return true;
}

bool PgScoresListener::pause(int seconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_wake.wait_for(lock, std::chrono::seconds(seconds), [&] { return m_stopping.load(); });
}

void PgScoresListener::run() {
    bool failing = false;
    while (!m_stopping) {
        PGconn* conn = connectListener(m_url);
        bool listening = PQstatus(conn) == CONNECTION_OK;
        if (listening) {
            PGresult* r = PQexec(conn, (std::string("LISTEN ") + kChannel).c_str());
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
                        PQerrorMessage(conn));
            }
        } else if (!failing) {
            failing = true;
            logLine("postgresql: the score listener cannot connect (%s); reads go to the database",
                    PQerrorMessage(conn));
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
            std::string key;
            if (keyOf(n->extra, key)) {
                m_cache.drop(key);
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
