// Failed operator sign-ins counted per client address: after kMaxFailures within kWindowSeconds an
// address is refused for kBlockSeconds, the right token or not, so that the token cannot be guessed
// at the speed of the network. Kept in each process's memory (several processes each count their
// own); bounded, so that many addresses cannot fill it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace svc {

class SignInLimit {
public:
    static constexpr int kMaxFailures = 5;
    static constexpr int64_t kWindowSeconds = 60;
    static constexpr int64_t kBlockSeconds = 300;
    static constexpr size_t kMaxAddresses = 10'000;

    // Seconds the address must still wait before it may try again; 0 when it may try now.
    int64_t waitFor(const std::string& address, int64_t now);
    void failed(const std::string& address, int64_t now);
    void succeeded(const std::string& address);

private:
    struct Record {
        int failures = 0;
        int64_t windowStart = 0;
        int64_t blockedUntil = 0;
    };
    void keepBounded(int64_t now);

    std::mutex m_mutex;
    std::unordered_map<std::string, Record> m_records;
};

}  // namespace svc
