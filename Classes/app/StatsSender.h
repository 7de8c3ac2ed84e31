// The play statistics' way to the game's own service: each batch posted as "stats.php" on a worker
// of its own (three attempts within the request frame's time limits), its answer read on the main
// thread when the analytics tick polls.
#pragma once

#include <memory>
#include <string>

#include "shell/Analytics.h"

namespace online {
struct PendingLoad;
}

class StatsSender : public StatsTransport {
public:
    StatsSender(std::string baseUrl, std::string key, std::string gameId);
    bool ready() const override;
    void send(const std::string& install, const StatsBatch& batch) override;
    Result poll() override;

    // The request's form body (tests check it against the service's rules).
    static std::string body(const std::string& gameId, const std::string& key, const std::string& install,
                            const StatsBatch& batch);

private:
    std::string m_url;
    std::string m_key;
    std::string m_gameId;
    std::string m_batchId;
    std::shared_ptr<online::PendingLoad> m_load;
};
