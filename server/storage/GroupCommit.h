// Writes that arrive together are committed together: a request thread queues its job and, while
// fewer than `writers` batches are being committed, takes the queue's front (its own job and the
// ones behind it, up to `maxBatch`) and commits it for all of them; the others wait until a batch
// that holds their job is done. No thread of its own, so a job is never handed across threads
// when the database is idle.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace svc {

template <class Job>
class GroupCommit {
public:
    // Commits a batch and sets each job's result; runs on a request thread, outside the lock.
    using Commit = std::function<void(std::vector<Job*>&)>;

    GroupCommit(int writers, size_t maxBatch, Commit commit)
        : m_writers(writers < 1 ? 1 : writers), m_maxBatch(maxBatch), m_commit(std::move(commit)) {}

    // Returns once a batch holding `job` has been committed (or has failed).
    void submit(Job& job) {
        Entry entry{&job, false, {}};
        std::unique_lock<std::mutex> lock(m_mutex);
        m_queue.push_back(&entry);
        while (!entry.done) {
            if (m_active >= m_writers || m_queue.empty()) {
                // Woken when its batch is done, or when it is first in the queue and a writer is free.
                entry.wake.wait(lock);
                continue;
            }
            ++m_active;
            std::vector<Entry*> taken;
            while (!m_queue.empty() && taken.size() < m_maxBatch) {
                taken.push_back(m_queue.front());
                m_queue.pop_front();
            }
            lock.unlock();
            std::vector<Job*> batch;
            batch.reserve(taken.size());
            for (Entry* e : taken) batch.push_back(e->job);
            m_commit(batch);
            lock.lock();
            for (Entry* e : taken) {
                e->done = true;
                if (e != &entry) e->wake.notify_one();
            }
            --m_active;
            if (!m_queue.empty()) m_queue.front()->wake.notify_one();
        }
    }

private:
    // One waiting request; each has a condition of its own, so that a finished batch wakes only
    // the requests it answers.
    struct Entry {
        Job* job;
        bool done;
        std::condition_variable wake;
    };
    const int m_writers;
    const size_t m_maxBatch;
    Commit m_commit;
    std::mutex m_mutex;
    std::deque<Entry*> m_queue;
    int m_active = 0;
};

}  // namespace svc
