// Keeps a PostgreSQL service process's scores cache coherent with the other processes on the same
// database. Every process sends notifications naming the players whose scores it committed
// (PgScoresNotifier); one connection per process listens for them on a thread of its own and drops
// the named players from the cache.
// A notification sent while the listener is not connected is lost to it, so the cache may only be
// used while it is: it is emptied when the connection drops and again once LISTEN is back in place,
// and live() is false from the drop until then (start-up included), which sends reads to the database.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "storage/PgScoresNotifier.h"
#include "storage/ScoresCache.h"

typedef struct pg_conn PGconn;

namespace svc {

class PgScoresListener {
public:
    // Notifications from `own` (this process's notifier) are skipped.
    PgScoresListener(std::string url, ScoresCache& cache, const PgScoresNotifier& own)
        : m_url(std::move(url)), m_cache(cache), m_own(own) {}
    PgScoresListener(const PgScoresListener&) = delete;
    PgScoresListener& operator=(const PgScoresListener&) = delete;
    ~PgScoresListener();

    void start();
    // True while notifications are being received: only then may the cache answer a read.
    bool live() const { return m_live.load(std::memory_order_acquire); }

private:
    void run();
    // Listens on one connection until it fails or the listener stops.
    void listen(PGconn* conn);
    // Waits up to `seconds`; false when stopping.
    bool pause(int seconds);

    std::string m_url;
    ScoresCache& m_cache;
    const PgScoresNotifier& m_own;
    std::atomic<bool> m_live{false};
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};

}  // namespace svc
