// The handler pool: a fixed number of threads that run the routes' handlers, which may wait for the
// database. A thread that runs out of work keeps looking for a moment before it sleeps, so that a
// busy service hands a request to a handler without waking a sleeping thread each time; only a few
// threads look at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace svc {

class WorkerPool {
public:
    // `spinners`: how many idle threads may look for work at once before sleeping.
    WorkerPool(int threads, int spinners);
    ~WorkerPool() { join(); }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::function<void()> job);
    // Whether some thread sleeps for want of work (a hint: it may change at once).
    bool hasIdleThreads() const { return m_sleeping.load(std::memory_order_relaxed) > 0; }
    // Runs what is queued, then ends the threads.
    void join();

private:
    void work();
    bool take(std::function<void()>& job);

    const int m_maxSpinners;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    std::atomic<int> m_queued{0};
    std::atomic<int> m_spinning{0};
    std::atomic<int> m_sleeping{0};
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace svc
