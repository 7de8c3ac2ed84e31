// Any bytes as the data of a statistics batch: what is accepted must keep every promise the folding
// relies on (bounded counts and times, known events, levels 1-1000, storable subjects).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Payloads.h"
#include "StatsReports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<svc::StatsReport> reports;
    std::string why;
    if (!svc::readStatsReports(text, reports, why)) {
        if (why.empty() || !reports.empty()) abort();
        return 0;
    }
    if (reports.size() > svc::kMaxReportsPerBatch) abort();
    for (const auto& r : reports) {
        if (r.millis < 0 || r.millis > svc::kMaxReportMillis) abort();
        if (r.amount < 0 || r.amount > svc::kMaxReportAmount) abort();
        if (!std::isfinite(r.value) || r.value < 0 || r.value > svc::kMaxReportValue) abort();
        if (!svc::isStorableText(r.subject, svc::kMaxSubjectBytes, true)) abort();
        const bool levelEvent = r.event == svc::StatsEvent::LevelStart ||
                                r.event == svc::StatsEvent::LevelFinish ||
                                r.event == svc::StatsEvent::LevelFail;
        if (levelEvent != (r.level != 0) || r.level < 0 || r.level > svc::kLastStatsLevel) abort();
    }
    return 0;
}
