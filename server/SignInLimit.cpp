// A window starts with an address's first failure and lasts kWindowSeconds; the failure that fills
// it starts the block.
#include "SignInLimit.h"

namespace svc {

int64_t SignInLimit::waitFor(const std::string& address, int64_t now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_records.find(address);
    if (it == m_records.end() || it->second.blockedUntil <= now) return 0;
    return it->second.blockedUntil - now;
}

void SignInLimit::failed(const std::string& address, int64_t now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_records.size() >= kMaxAddresses && !m_records.count(address)) keepBounded(now);
    Record& r = m_records[address];
    if (r.failures == 0 || now - r.windowStart >= kWindowSeconds ||
        (r.blockedUntil && r.blockedUntil <= now)) {
        r = Record{0, now, 0};
    }
    if (++r.failures >= kMaxFailures) r.blockedUntil = now + kBlockSeconds;
}

void SignInLimit::succeeded(const std::string& address) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.erase(address);
}

void SignInLimit::keepBounded(int64_t now) {
    for (auto it = m_records.begin(); it != m_records.end();) {
        bool over = it->second.blockedUntil <= now && now - it->second.windowStart >= kWindowSeconds;
        it = over ? m_records.erase(it) : std::next(it);
    }
    // Still full: only the blocked addresses are worth keeping.
    if (m_records.size() >= kMaxAddresses) {
        for (auto it = m_records.begin(); it != m_records.end();)
            it = it->second.blockedUntil > now ? std::next(it) : m_records.erase(it);
    }
}

}  // namespace svc
