// The count is kept under the same lock as the time of the last line, so that no event is lost
// between two lines.
#include "RateLimitedLog.h"

#include "Log.h"

namespace svc {

void RateLimitedLog::note(const std::string& detail) {
    const auto now = std::chrono::steady_clock::now();
    long count = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_unlogged;
        if (m_lastLine != std::chrono::steady_clock::time_point{} &&
            now - m_lastLine < std::chrono::seconds(1))
            return;
        m_lastLine = now;
        count = m_unlogged;
        m_unlogged = 0;
    }
    if (count == 1) {
        logLine("%s (%s)", m_what.c_str(), detail.c_str());
    } else {
        logLine("%s (%s; %ld times since the last such line)", m_what.c_str(), detail.c_str(), count);
    }
}

}  // namespace svc
