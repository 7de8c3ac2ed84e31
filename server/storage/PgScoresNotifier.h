// Tells the other service processes on the same PostgreSQL database which players' best scores
// changed, so that their caches drop them. Score writes commit without notifying (a notification
// sent inside a transaction takes a lock shared by the whole database at every commit, which
// stopped score writes at a few thousand a second); they hand their players here after the commit,
// and one thread of this process sends them in batches on a connection of its own, a few
// milliseconds later. A batch lost with the process (killed between commit and send) is covered by
// the caches' age bound (ScoresCache).
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

namespace svc {

namespace pg {
class Connection;
}

class PgScoresNotifier {
public:
    explicit PgScoresNotifier(std::string url) : m_url(std::move(url)) {}
    PgScoresNotifier(const PgScoresNotifier&) = delete;
    PgScoresNotifier& operator=(const PgScoresNotifier&) = delete;
    ~PgScoresNotifier();

    void start();
    // Committed changes of players' scores (game, player); sent with the next batch.
    void changed(const std::vector<std::pair<std::string, std::string>>& changes);
    // The server process of this notifier's connection (0 while it has none): the listener of this
    // process skips its own notifications, since its writes keep the cache right already.
    int backendPid() const { return m_backendPid.load(std::memory_order_acquire); }

    // The channel, and the payloads: "v2;" and entries "<length>:<game><length>:<player>" one after
    // the other, each payload below PostgreSQL's limit of 8000 bytes. The mark makes the payloads of
    // earlier services (one player each, without it) and these unreadable to each other, and an
    // unreadable notice empties a listener's cache, so processes of both kinds on one database
    // during an upgrade stay right.
    static constexpr const char* kChannel = "glim_scores";
    static constexpr std::string_view kMark = "v2;";
    static std::vector<std::string> payloads(const std::vector<std::pair<std::string, std::string>>& changes);
    // The cache keys a payload names; false when it is not one of ours.
    static bool keysOf(const std::string& payload, std::vector<std::string>& keys);

private:
    void run();
    bool send(std::unique_ptr<pg::Connection>& conn, const std::vector<std::string>& payloads);

    std::string m_url;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::pair<std::string, std::string>> m_pending;
    std::unordered_set<std::string> m_pendingKeys;
    bool m_stopping = false;
    std::atomic<int> m_backendPid{0};
    std::thread m_thread;
};

}  // namespace svc
