// A primary position read at time t that the replica has replayed means every commit acknowledged
// before t is on the replica: a commit's record ends at or before the primary's position at any
// moment after the commit returned.
#include "storage/PgReadReplica.h"

#include <libpq-fe.h>

#include <algorithm>

#include "Log.h"

namespace svc {
namespace {

constexpr auto kProbeEvery = std::chrono::milliseconds(100);
// At one sample per 100 ms this reaches back about ten seconds. A replica further behind than the
// oldest sample matches none, and m_current then stays where it was.
constexpr size_t kMaxSamples = 100;

// `ok` is false for a failed statement, for any row count but one and for a NULL cell, so the
// caller can tell those from a real value; the text is then empty.
std::string single(pg::Connection& conn, const char* sql, bool& ok) {
    pg::Result r = conn.execResult(sql);
    ok = r.status() == PGRES_TUPLES_OK && r.rows() == 1 && !PQgetisnull(r.r, 0, 0);
    return ok ? r.text(0, 0) : "";
}

bool connected(std::unique_ptr<pg::Connection>& conn, const std::string& url) {
    static const std::vector<pg::Statement> kNone;
    if (conn && !conn->broken()) return true;
    // The new object stays in `conn` even when open() fails, so run() can still read its message.
    conn = std::make_unique<pg::Connection>();
    std::string error;
    return conn->open(url, "glim-replica-probe", kNone, error);
}

}  // namespace

PgReadReplica::PgReadReplica(std::string primaryUrl, std::string replicaUrl,
                             const std::vector<pg::Statement>& statements, int connections,
                             Clock::duration maxLag)
    : m_primaryUrl(std::move(primaryUrl)),
      m_replicaUrl(std::move(replicaUrl)),
      m_maxLag(maxLag),
      m_pool(
          "postgresql replica", connections,
          [this, &statements](pg::Connection& c, std::string& error) {
              // `statements` is captured by reference: the caller's vector must live as long as
              // the pool may open connections.
              return c.open(m_replicaUrl, "glim-server-read", statements, error);
          },
          std::chrono::seconds(2)) {}

PgReadReplica::~PgReadReplica() {
    {
        // Set under the mutex, so that run() cannot check the flag, miss the notification and then
        // sleep a full interval.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void PgReadReplica::start() {
    m_thread = std::thread([this] { run(); });
}

// Nothing has to reset m_current when a server falls silent: its age grows until it exceeds
// m_maxLag. With a lag of 500 ms, a moment 300 ms back gives true and one 600 ms back gives false.
bool PgReadReplica::usable(Clock::time_point& current) const {
    Clock::rep rep = m_current.load(std::memory_order_acquire);
    if (rep == 0) return false;
    current = Clock::time_point(Clock::duration(rep));
    return Clock::now() - current <= m_maxLag;
}

bool PgReadReplica::probe(std::unique_ptr<pg::Connection>& primary,
                          std::unique_ptr<pg::Connection>& replica) {
    if (!connected(primary, m_primaryUrl) || !connected(replica, m_replicaUrl)) return false;
    bool ok = false;
    // Taken before the query is sent. Taken after it, a commit finishing in between would count as
    // covered although its record lies past the position read.
    const auto at = Clock::now();
    uint64_t written = pg::parseLsn(single(*primary, "SELECT pg_current_wal_lsn()::text", ok));
    if (!ok || written == 0) return false;
    m_samples.push_back({at, written});
    if (m_samples.size() > kMaxSamples) m_samples.erase(m_samples.begin());
    // Asked after the primary, so that a replica that has caught up can pass the sample just
    // added.
    uint64_t replayed = pg::parseLsn(single(*replica, "SELECT pg_last_wal_replay_lsn()::text", ok));
    if (!ok || replayed == 0) return false;
    // The newest sample the replica has passed; the older ones are no longer needed.
    auto passed = std::find_if(m_samples.rbegin(), m_samples.rend(),
                               [&](const Sample& s) { return s.lsn <= replayed; });
    if (passed != m_samples.rend()) {
        m_current.store(passed->at.time_since_epoch().count(), std::memory_order_release);
        // With samples at 100, 200 and 300 and 250 replayed, `passed` is 200 and its base() is
        // 300, so only 100 is erased. The passed sample is kept, as a replica that makes no
        // progress must still match it.
        m_samples.erase(m_samples.begin(), passed.base() - 1);
    }
    return true;
}

void PgReadReplica::run() {
    std::unique_ptr<pg::Connection> primary, replica;
    bool wasUsable = false, failing = false;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        lock.unlock();
        bool answered = probe(primary, replica);
        if (!answered && !failing) {
            // probe() tries the primary first, so after its failure `replica` may still be null.
            const bool primaryFailed = !primary || primary->broken();
            logLine("postgresql: the %s does not answer its WAL position (%s)",
                    primaryFailed ? "primary" : "replica",
                    primaryFailed ? (primary ? primary->message().c_str() : "")
                                  : (replica ? replica->message().c_str() : ""));
        }
        failing = !answered;
        Clock::time_point current;
        // Judged after failed probes too: one missed answer does not send reads to the primary
        // while the last known moment is recent enough.
        bool now = usable(current);
        if (now != wasUsable) {
            if (now) logLine("postgresql: reads of best scores go to the replica");
            else
                logLine(
                    "postgresql: the replica is more than %lld ms behind or silent; reads of best scores "
                    "go to the primary",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(m_maxLag).count()));
            wasUsable = now;
        }
        lock.lock();
        m_wake.wait_for(lock, kProbeEvery, [&] { return m_stopping; });
    }
}

}  // namespace svc
