// A failed send is kept and tried again with the next batch, up to a bound: past it the oldest
// changes are let go, which the caches' age bound makes safe.
#include "storage/PgScoresNotifier.h"

#include <libpq-fe.h>

#include <charconv>
#include <chrono>

#include "Log.h"
#include "storage/PgConnection.h"
#include "storage/ScoresCache.h"

namespace svc {
namespace {

// Long enough to gather the changes of many writes into one notification, short beside the
// time a player takes between a win and a look at the map.
constexpr auto kGather = std::chrono::milliseconds(5);
constexpr size_t kMaxPayloadBytes = 7900;
constexpr size_t kMaxPending = 200'000;
constexpr const char* kSend = "SELECT pg_notify('glim_scores', p) FROM unnest($1::text[]) AS p";

void appendEntry(std::string& out, const std::string& text) {
    out += std::to_string(text.size());
    out += ':';
    out += text;
}

// Reads "<length>:<text>" at `at`; false when it is not there whole.
bool readEntry(const std::string& payload, size_t& at, std::string& text) {
    size_t length = 0;
    const char* begin = payload.data() + at;
    const char* end = payload.data() + payload.size();
    auto [colon, ec] = std::from_chars(begin, end, length);
    if (ec != std::errc() || colon == end || *colon != ':' || length > static_cast<size_t>(end - colon - 1))
        return false;
    text.assign(colon + 1, length);
    at = static_cast<size_t>(colon + 1 + length - payload.data());
    return true;
}

}  // namespace

PgScoresNotifier::~PgScoresNotifier() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void PgScoresNotifier::start() {
    m_thread = std::thread([this] { run(); });
}

void PgScoresNotifier::changed(const std::vector<std::pair<std::string, std::string>>& changes) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pending.size() + changes.size() > kMaxPending) {
            // The database has not taken a batch for long; the caches' age bound covers these.
            m_pending.clear();
            m_pendingKeys.clear();
        }
        for (const auto& change : changes) {
            if (m_pendingKeys.insert(ScoresCache::key(change.first, change.second)).second)
                m_pending.push_back(change);
        }
    }
    m_wake.notify_one();
}

std::vector<std::string> PgScoresNotifier::payloads(
    const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<std::string> out;
    std::string current;
    for (const auto& [game, player] : changes) {
        std::string entry;
        appendEntry(entry, game);
        appendEntry(entry, player);
        if (current.size() > kMark.size() && current.size() + entry.size() > kMaxPayloadBytes) {
            out.push_back(std::move(current));
            current.clear();
        }
        if (current.empty()) current = kMark;
        current += entry;
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

bool PgScoresNotifier::keysOf(const std::string& payload, std::vector<std::string>& keys) {
    keys.clear();
    if (payload.compare(0, kMark.size(), kMark) != 0) return false;
    size_t at = kMark.size();
    std::string game, player;
    while (at < payload.size()) {
        if (!readEntry(payload, at, game) || !readEntry(payload, at, player)) return false;
        keys.push_back(ScoresCache::key(game, player));
    }
    return !keys.empty();
}

bool PgScoresNotifier::send(std::unique_ptr<pg::Connection>& conn, const std::vector<std::string>& payloads) {
    static const std::vector<pg::Statement> kStatements{{kSend}};
    if (!conn || conn->broken()) {
        m_backendPid = 0;
        conn = std::make_unique<pg::Connection>();
        std::string error;
        if (!conn->open(m_url, "glim-scores-notifier", kStatements, error)) return false;
        m_backendPid = PQbackendPID(conn->raw());
    }
    return conn->run(0, {pg::textArray(payloads)}).status() == PGRES_TUPLES_OK;
}

void PgScoresNotifier::run() {
    std::unique_ptr<pg::Connection> conn;
    bool failing = false;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        m_wake.wait(lock, [&] { return m_stopping || !m_pending.empty(); });
        if (m_stopping) break;
        lock.unlock();
        std::this_thread::sleep_for(kGather);
        lock.lock();
        std::vector<std::pair<std::string, std::string>> batch;
        batch.swap(m_pending);
        m_pendingKeys.clear();
        lock.unlock();
        bool sent = send(conn, payloads(batch));
        if (sent && failing) logLine("postgresql: score change notices are sent again");
        if (!sent && !failing) {
            logLine(
                "postgresql: score change notices cannot be sent (%s); other processes' caches hold "
                "at most their age bound",
                conn ? conn->message().c_str() : "no connection");
        }
        failing = !sent;
        lock.lock();
        if (!sent) {
            // Kept for the next try, behind what came in meanwhile.
            for (auto& change : batch) {
                if (m_pendingKeys.insert(ScoresCache::key(change.first, change.second)).second)
                    m_pending.push_back(std::move(change));
            }
            m_wake.wait_for(lock, std::chrono::seconds(1), [&] { return m_stopping; });
        }
    }
    // A process that stops tells the others of its last writes at once, rather than leaving them
    // to the caches' age bound.
    std::vector<std::pair<std::string, std::string>> last;
    last.swap(m_pending);
    lock.unlock();
    if (!last.empty()) send(conn, payloads(last));
}

}  // namespace svc
