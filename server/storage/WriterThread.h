// A SQLite file's one writer: a thread of its own takes whatever jobs have queued up while it was
// committing the last batch (up to `maxBatch`) and commits them in one transaction, so that one
// synced commit answers them all. A thread rather than a request committing for the others: the
// next batch starts the moment the last one is on disk, with no request to wake first.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace svc {

template <class Job>
class WriterThread {
public:
    // Commits the jobs in one transaction: true when all of them are done, false when none is. A
    // batch that fails is tried again job by job, so that one failing job does not take the
    // others with it.
    using Commit = std::function<bool(std::vector<Job*>&)>;

    WriterThread(size_t maxBatch, Commit commit) : m_maxBatch(maxBatch), m_commit(std::move(commit)) {}
    ~WriterThread() { stop(); }
    WriterThread(const WriterThread&) = delete;
    WriterThread& operator=(const WriterThread&) = delete;

    void start() {
        m_thread = std::thread([this] { run(); });
    }

    // Commits what is queued, then ends the thread; later submits fail.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_ready.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

    // Waits until a batch holding `job` is committed (true) or has failed.
    bool submit(Job& job) {
        Entry entry{&job, {}};
        std::future<bool> done = entry.done.get_future();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping) return false;
            m_queue.push_back(&entry);
        }
        m_ready.notify_one();
        return done.get();
    }

private:
    struct Entry {
        Job* job;
        std::promise<bool> done;
    };

    void run() {
        std::vector<Entry*> taken;
        std::vector<Job*> batch;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
                if (m_queue.empty()) return;  // stopping, and nothing left to write
                while (!m_queue.empty() && taken.size() < m_maxBatch) {
                    taken.push_back(m_queue.front());
                    m_queue.pop_front();
                }
            }
            for (Entry* e : taken) batch.push_back(e->job);
            if (m_commit(batch)) {
                for (Entry* e : taken) e->done.set_value(true);
            } else {
                for (Entry* e : taken) {
                    std::vector<Job*> one{e->job};
                    e->done.set_value(m_commit(one));
                }
            }
            taken.clear();
            batch.clear();
        }
    }

    const size_t m_maxBatch;
    Commit m_commit;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Entry*> m_queue;
    bool m_stopping = false;
};

}  // namespace svc
