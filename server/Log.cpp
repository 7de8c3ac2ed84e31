// Formatting under no lock; appending and writing under one.
#include "Log.h"

#include <unistd.h>

#include <sys/time.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

namespace svc {
namespace {

// 64 KiB of waiting request lines make later() write at once instead of leaving them to the
// flusher's next round, which bounds how far the buffer grows under load.
constexpr size_t kFlushBytes = 64 * 1024;

// Builds a finished line in the caller's buffer and returns its length; the result ends in a line
// feed, not a NUL, so callers must pass the length on.
size_t format(char* line, size_t capacity, const char* fmt, va_list args) {
    timeval now{};
    gettimeofday(&now, nullptr);
    tm utc{};
    gmtime_r(&now.tv_sec, &utc);
    size_t n = strftime(line, capacity, "%Y-%m-%dT%H:%M:%S", &utc);
    n += static_cast<size_t>(
        snprintf(line + n, capacity - n, ".%03dZ ", static_cast<int>(now.tv_usec / 1000)));
    // The size passed holds back one byte beyond vsnprintf's own NUL, for the line feed. It
    // returns the length the full text would have had, so the sum is capped below: with 1024
    // bytes, text stops at 1022 and the line feed goes to index 1022.
    int written = vsnprintf(line + n, capacity - n - 1, fmt, args);
    if (written < 0) written = 0;
    n = std::min(n + static_cast<size_t>(written), capacity - 2);
    // Names and ids come from outside: a line feed in one must not start a forged log line.
    for (size_t i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(line[i]) < 0x20 || line[i] == 0x7f) line[i] = '?';
    }
    line[n++] = '\n';
    return n;
}

// write() may take only part of the data, so the loop goes on from where it stopped. A signal's
// interruption is retried; after any other failure the rest is dropped, since a log error has
// nowhere to be reported.
void writeAll(const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(1, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

class Sink {
public:
    // The order matters: the flag is set under the lock so the flusher cannot miss it between its
    // test and its wait, the join ends the thread before the members go, and the last flush writes
    // what is still waiting.
    ~Sink() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_flusher.joinable()) m_flusher.join();
        flush();
    }

    // Appends behind the waiting request lines and writes them all together, so output keeps the
    // order in which lines arrived.
    void now(const char* line, size_t n) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.append(line, n);
        writeLocked();
    }

    void later(const char* line, size_t n) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The thread starts with the first request line, so a process that logs none has no
        // flusher. It blocks on the mutex until this call returns.
        if (!m_flusher.joinable() && !m_stopping) m_flusher = std::thread([this] { run(); });
        m_pending.append(line, n);
        if (m_pending.size() >= kFlushBytes) writeLocked();
    }

    void flush() {
        std::lock_guard<std::mutex> lock(m_mutex);
        writeLocked();
    }

private:
    // The caller must hold m_mutex; holding it during the write keeps lines of different threads
    // from mixing.
    void writeLocked() {
        writeAll(m_pending.data(), m_pending.size());
        m_pending.clear();
    }

    void run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stopping) {
            // The wait releases the mutex, so loggers can append meanwhile. An early or spurious
            // wake only writes sooner, so no predicate is needed.
            m_wake.wait_for(lock, std::chrono::milliseconds(200));
            writeLocked();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_pending;
    std::thread m_flusher;
    bool m_stopping = false;
};

Sink& sink() {
    // Built on first use, which C++ makes thread-safe, and destroyed at normal exit, where the
    // destructor writes the remaining lines.
    static Sink s;
    return s;
}

}  // namespace

void logLine(const char* fmt, ...) {
    char line[2048];
    va_list args;
    va_start(args, fmt);
    size_t n = format(line, sizeof line, fmt, args);
    va_end(args);
    sink().now(line, n);
}

void logRequest(const char* fmt, ...) {
    char line[1024];
    va_list args;
    va_start(args, fmt);
    size_t n = format(line, sizeof line, fmt, args);
    va_end(args);
    sink().later(line, n);
}

void flushLog() { sink().flush(); }

}  // namespace svc
