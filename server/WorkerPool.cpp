// A poster wakes a sleeper only when no thread is looking; the looker's count and the queue's are
// both sequentially consistent, so that a job posted as the last looker gives up is still seen.
#include "WorkerPool.h"

#include <chrono>

namespace svc {
namespace {

constexpr auto kLookFor = std::chrono::microseconds(50);

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

WorkerPool::WorkerPool(int threads, int spinners) : m_maxSpinners(spinners) {
    for (int i = 0; i < std::max(1, threads); ++i) m_threads.emplace_back([this] { work(); });
}

void WorkerPool::post(std::function<void()> job) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(job));
        ++m_queued;
        wake = m_sleeping > 0 && m_spinning.load() == 0;
    }
    if (wake) m_wake.notify_one();
}

void WorkerPool::join() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& t : m_threads) {
        if (t.joinable()) t.join();
    }
    m_threads.clear();
}

bool WorkerPool::take(std::function<void()>& job) {
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty()) return false;
        job = std::move(m_queue.front());
        m_queue.pop_front();
        --m_queued;
        more = !m_queue.empty() && m_sleeping > 0;
    }
    // Jobs posted while a thread was looking woke nobody: the one that takes them passes the word on.
    if (more) m_wake.notify_one();
    return true;
}

void WorkerPool::work() {
    std::function<void()> job;
    for (;;) {
        if (take(job)) {
            job();
            job = nullptr;
            continue;
        }
        if (m_spinning.fetch_add(1) < m_maxSpinners) {
            // The clock is read now and then: reading it is dearer than looking at the queue.
            const auto until = std::chrono::steady_clock::now() + kLookFor;
            for (unsigned turn = 1; m_queued.load() == 0; ++turn) {
                relax();
                if (turn % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
            }
        }
        --m_spinning;
        if (m_queued.load() > 0) continue;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_queue.empty() && m_stopping) return;
        ++m_sleeping;
        m_wake.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
        --m_sleeping;
        if (m_queue.empty() && m_stopping) return;
    }
}

}  // namespace svc
