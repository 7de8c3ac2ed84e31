// The play statistics the game sends to stats.php: the install's id, the batch's id and the JSON
// array of reports in `data`, each [millis, event, subject, amount, value]. Read whole or refused
// whole, so that a batch either changes the figures entirely or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace svc {

constexpr size_t kMaxReportsPerBatch = 100;
constexpr size_t kMaxBatchIdBytes = 64;
constexpr size_t kMaxSubjectBytes = 64;
constexpr int kLastStatsLevel = 1000;
// Bounds that keep every folded sum far from overflowing a 64-bit column.
constexpr int64_t kMaxReportAmount = 1'000'000'000;
constexpr double kMaxReportValue = 1e9;
// The largest millisecond count a JSON number carries exactly (2^53 - 1).
constexpr int64_t kMaxReportMillis = 9'007'199'254'740'991;

enum class StatsEvent { Start, Background, Foreground, LevelStart, LevelFinish, LevelFail, Buy, Use, Pay };

struct StatsReport {
    int64_t millis = 0;
    StatsEvent event = StatsEvent::Start;
    std::string subject;
    int64_t amount = 0;
    double value = 0;
    // 1-1000 for the three level events, else 0.
    int level = 0;
};

// 32 lowercase hex digits.
bool isInstallId(std::string_view install);
// "<install>-<decimal sequence>", at most 64 bytes.
bool isBatchId(std::string_view batch, std::string_view install);

// A JSON array of at most 100 reports, each checked: false with `why` set on the first bad one.
bool readStatsReports(std::string_view data, std::vector<StatsReport>& reports, std::string& why);

// {"batch":"<id>","reports":<n>} (with "duplicate":true when the batch was stored before).
std::string statsAnswer(std::string_view batch, size_t reports, bool duplicate);

// The UTC day (days since 1970-01-01) of a Unix millisecond count.
inline int64_t utcDay(int64_t millis) { return millis / 86'400'000; }

}  // namespace svc
