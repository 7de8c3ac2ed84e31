// A log line for an event that outside traffic can repeat at will (a refused connection, a slow
// request head): written at most once a second, with how often the event came since the last line.
#pragma once

#include <chrono>
#include <mutex>
#include <string>

namespace svc {

class RateLimitedLog {
public:
    // `what` names the event in every line ("refused a connection past the cap").
    explicit RateLimitedLog(std::string what) : m_what(std::move(what)) {}

    // One more event; `detail` (the peer, a limit) goes into the line when one is written.
    void note(const std::string& detail);

private:
    const std::string m_what;
    std::mutex m_mutex;
    std::chrono::steady_clock::time_point m_lastLine{};
    long m_unlogged = 0;
};

}  // namespace svc
