// The play statistics waiting to be sent: a bounded queue of reports kept in the writable folder,
// the batch on its way to the service (its id and its reports, kept until the service takes it, so
// that a batch sent again after a kill or a lost answer carries the same id and is counted once),
// and the install's anonymous id. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct StatsReport {
    int64_t millis = 0;   // the wall clock when it was made
    std::string event;    // "start", "levelStart", "buy", ...
    std::string subject;  // the level ("ID12"), the item, the channel; may be empty
    int amount = 0;
    double value = 0;  // a price or a payment
};

// Reports as the JSON array the queue file and the service both take: [millis, event, subject,
// amount, value] each.
std::string statsReportsJson(const std::vector<StatsReport>& reports);

struct StatsBatch {
    std::string id;
    std::vector<StatsReport> reports;
};

class StatsQueue {
public:
    // Reports kept at most, the batch on its way included; the oldest go first past it.
    static constexpr size_t kCapacity = 2000;
    static constexpr size_t kBatchSize = 100;
    static constexpr const char* kFileName = "stats-queue.json";

    // Reads the file in the writable folder (a damaged one is logged and started afresh: it holds
    // nothing a player owns). Makes the install id on the first start.
    void load();
    void add(StatsReport report);
    // The batch to send: the one already on its way, else a new one of the oldest reports; false
    // when there is nothing to send.
    bool batch(StatsBatch& out);
    // The service took the batch `id`: its reports go.
    void acknowledge(const std::string& id);
    // Forgets every report, on the way or waiting, and deletes the file's reports (the install id
    // stays, so that a player who turns statistics on again is the same anonymous install).
    void clear();

    // Whether load() ran: before it nothing is queued, so that a program that never opened the
    // player's folder writes nothing into any folder.
    bool isLoaded() const { return m_loaded; }
    const std::string& installId() const { return m_install; }
    size_t size() const { return m_waiting.size() + m_inflight.reports.size(); }
    bool hasInflight() const { return !m_inflight.id.empty(); }

    // The file's text for a queue (tests, the fuzz target); parse() is its reader.
    std::string toJson() const;
    bool parse(const std::string& text);

private:
    void save() const;
    void trim();
    bool m_loaded = false;
    std::string m_install;
    uint64_t m_sequence = 0;
    std::deque<StatsReport> m_waiting;
    StatsBatch m_inflight;
};
