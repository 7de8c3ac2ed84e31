// A pool of up to `max` open database connections shared by the request threads. A thread takes
// an idle connection, or opens a new one while fewer than `max` are open, and gives it back when
// done; a connection that fails to open is not counted, so a later request tries again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Log.h"

namespace svc {

template <class Connection>
class ConnectionPool {
public:
    // Opens and prepares a new connection; false with `error` set when it cannot.
    using Opener = std::function<bool(Connection&, std::string& error)>;

    // `name` starts the log lines ("sqlite", "postgresql"); with `wait`, a request that finds
    // no connection free within it gets none instead of waiting on.
    ConnectionPool(const char* name, int max, Opener open,
                   std::optional<std::chrono::seconds> wait = std::nullopt)
        : m_name(name), m_max(max), m_open(std::move(open)), m_wait(wait) {}

    // Adds a connection opened elsewhere (the one a start-up migrated with).
    void adopt(std::unique_ptr<Connection> c) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_idle.push_back(std::move(c));
        ++m_opened;
    }

    // An idle or newly opened connection, or nullptr (logged) when none can be had.
    std::unique_ptr<Connection> take() {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto available = [&] { return !m_idle.empty() || m_opened < m_max; };
        if (m_wait) {
            if (!m_ready.wait_for(lock, *m_wait, available)) {
                logLine("%s: no connection free within %lld s", m_name,
                        static_cast<long long>(m_wait->count()));
                return nullptr;
            }
        } else {
            m_ready.wait(lock, available);
        }
        if (!m_idle.empty()) {
            auto c = std::move(m_idle.back());
            m_idle.pop_back();
            return c;
        }
        ++m_opened;
        lock.unlock();
        auto c = std::make_unique<Connection>();
        std::string error;
        if (m_open(*c, error)) return c;
        logLine("%s: %s", m_name, error.c_str());
        lock.lock();
        --m_opened;
        m_ready.notify_one();
        return nullptr;
    }

    void giveBack(std::unique_ptr<Connection> c) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_idle.push_back(std::move(c));
        }
        m_ready.notify_one();
    }

private:
    const char* m_name;
    int m_max;
    Opener m_open;
    std::optional<std::chrono::seconds> m_wait;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::unique_ptr<Connection>> m_idle;
    int m_opened = 0;
};

}  // namespace svc
