// A PostgreSQL streaming replica that answers reads of players' best scores in place of the
// primary, but only while it is known to be nearly current: a thread of its own asks the primary
// for its WAL position and the replica for how far it has replayed, ten times a second, and so
// knows a moment before which every commit on the primary is on the replica. While that moment is
// further back than the allowed lag (or the replica does not answer), reads go to the primary.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "storage/ConnectionPool.h"
#include "storage/PgConnection.h"

namespace svc {

class PgReadReplica {
public:
    using Clock = std::chrono::steady_clock;

    PgReadReplica(std::string primaryUrl, std::string replicaUrl,
                  const std::vector<pg::Statement>& statements, int connections, Clock::duration maxLag);
    PgReadReplica(const PgReadReplica&) = delete;
    PgReadReplica& operator=(const PgReadReplica&) = delete;
    ~PgReadReplica();

    void start();
    // True when the replica may answer now; `current` then says before when every commit of the
    // primary is on it.
    bool usable(Clock::time_point& current) const;
    ConnectionPool<pg::Connection>& pool() { return m_pool; }
    const std::string& url() const { return m_replicaUrl; }

private:
    void run();
    // One look at both servers; false when either did not answer.
    bool probe(std::unique_ptr<pg::Connection>& primary, std::unique_ptr<pg::Connection>& replica);

    std::string m_primaryUrl;
    std::string m_replicaUrl;
    Clock::duration m_maxLag;
    ConnectionPool<pg::Connection> m_pool;
    // Clock::time_point::rep of the moment; 0 before the first probe that found the replica current.
    std::atomic<Clock::rep> m_current{0};
    struct Sample {
        Clock::time_point at;
        uint64_t lsn;
    };
    std::vector<Sample> m_samples;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace svc
