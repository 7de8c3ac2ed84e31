// One formatted line per call, written with a single write under a lock.
#include "Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <sys/time.h>

namespace svc {

void logLine(const char* format, ...) {
    char line[2048];
    timeval now{};
    gettimeofday(&now, nullptr);
    tm utc{};
    gmtime_r(&now.tv_sec, &utc);
    size_t n = strftime(line, sizeof line, "%Y-%m-%dT%H:%M:%S", &utc);
    n += static_cast<size_t>(snprintf(line + n, sizeof line - n, ".%03dZ ", static_cast<int>(now.tv_usec / 1000)));
    va_list args;
    va_start(args, format);
    int written = vsnprintf(line + n, sizeof line - n - 1, format, args);
    va_end(args);
    if (written < 0) written = 0;
    n = std::min(n + static_cast<size_t>(written), sizeof line - 2);
    // Names and ids come from outside: a line feed in one must not start a forged log line.
    for (size_t i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(line[i]) < 0x20 || line[i] == 0x7f) line[i] = '?';
    }
    line[n++] = '\n';
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    fwrite(line, 1, n, stdout);
    fflush(stdout);
}

}  // namespace svc
