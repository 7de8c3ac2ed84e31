// Checks of a statistics batch, field by field; the first fault names the report it is in.
#include "StatsReports.h"

#include <charconv>
#include <cmath>

#include "Json.h"
#include "Payloads.h"

namespace svc {
namespace {

// Capitals are refused, so an install id has a single spelling.
bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Accepts 1 to 19 digits without sign or leading zero: "0" and "42" pass, "007" and "" do not.
// Each number thus has one spelling. Nineteen digits fit an unsigned 64-bit integer but can exceed
// a signed one.
bool isDecimal(std::string_view text) {
    if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

struct EventName {
    const char* name;
    StatsEvent event;
};
// Names are matched exactly, including case. An event added here whose subject is a level must
// also be added to isLevelEvent, or its subject goes unchecked and its level stays 0.
constexpr EventName kEvents[] = {
    {"start", StatsEvent::Start},
    {"background", StatsEvent::Background},
    {"foreground", StatsEvent::Foreground},
    {"levelStart", StatsEvent::LevelStart},
    {"levelFinish", StatsEvent::LevelFinish},
    {"levelFail", StatsEvent::LevelFail},
    {"buy", StatsEvent::Buy},
    {"use", StatsEvent::Use},
    {"pay", StatsEvent::Pay},
};

bool isLevelEvent(StatsEvent e) {
    return e == StatsEvent::LevelStart || e == StatsEvent::LevelFinish || e == StatsEvent::LevelFail;
}

// "ID" and a level 1-1000 in plain decimal.
bool parseLevelSubject(std::string_view subject, int& level) {
    // "ID7" gives 7. "ID007" fails the decimal check, and "ID0" passes it but falls to the range
    // test at the end. The result of from_chars needs no check, since at most four plain digits
    // reach it.
    if (subject.size() < 3 || subject.substr(0, 2) != "ID") return false;
    std::string_view digits = subject.substr(2);
    if (digits.size() > 4 || !isDecimal(digits)) return false;
    std::from_chars(digits.data(), digits.data() + digits.size(), level);
    return level >= 1 && level <= kLastStatsLevel;
}

// Exactly one character, so "06" and "12" are no items.
bool isItemSubject(std::string_view subject) {
    return subject.size() == 1 && subject[0] >= '1' && subject[0] <= '6';
}

// Reads one report as the array time, event, subject, amount, value. Fields are stored as they
// pass, so a false result leaves r partly filled and the caller must drop it. The text in why has
// no subject of its own, because the caller puts the report's number in front.
bool readReport(const rapidjson::Value& v, StatsReport& r, std::string& why) {
    if (!v.IsArray() || v.Size() != 5) {
        why = "is not an array of five";
        return false;
    }
    // The type is tested before each read, since RapidJSON's getters require the matching type. A
    // time written as 5.0 is refused too, because RapidJSON reads it as a double.
    if (!v[0].IsInt64() || v[0].GetInt64() < 0 || v[0].GetInt64() > kMaxReportMillis) {
        why = "has no millisecond time from 0 to 2^53-1";
        return false;
    }
    r.millis = v[0].GetInt64();
    if (!v[1].IsString()) {
        why = "has no event name";
        return false;
    }
    std::string_view name = jsonText(v[1]);
    bool known = false;
    for (const auto& e : kEvents) {
        if (name == e.name) {
            r.event = e.event;
            known = true;
        }
    }
    if (!known) {
        why = "names an unknown event";
        return false;
    }
    if (!v[2].IsString() || !isStorableText(jsonText(v[2]), kMaxSubjectBytes, true)) {
        why = "has no subject of at most 64 bytes of UTF-8";
        return false;
    }
    r.subject.assign(jsonText(v[2]));
    // Whole numbers only, unlike the value after it, which may have a fraction.
    if (!v[3].IsInt64() || v[3].GetInt64() < 0 || v[3].GetInt64() > kMaxReportAmount) {
        why = "has no whole amount from 0 to 10^9";
        return false;
    }
    r.amount = v[3].GetInt64();
    // The tests for a finite number and for the range keep sums built from these values free of
    // NaN and infinity at the source.
    if (!v[4].IsNumber() || !std::isfinite(v[4].GetDouble()) || v[4].GetDouble() < 0 ||
        v[4].GetDouble() > kMaxReportValue) {
        why = "has no value from 0 to 10^9";
        return false;
    }
    r.value = v[4].GetDouble();
    // 0 stands for no level and stays for events that are not about one; level events overwrite it
    // with 1 to 1000.
    r.level = 0;
    if (isLevelEvent(r.event) && !parseLevelSubject(r.subject, r.level)) {
        why = "names no level ID1-ID1000";
        return false;
    }
    // Only level, buy and use events have a fixed form of subject; the others pass with whatever
    // the general text check allowed.
    if ((r.event == StatsEvent::Buy || r.event == StatsEvent::Use) && !isItemSubject(r.subject)) {
        why = "names no item 1-6";
        return false;
    }
    return true;
}

}  // namespace

// Exactly 32 lowercase hex digits, with no dashes.
bool isInstallId(std::string_view install) {
    if (install.size() != 32) return false;
    for (char c : install) {
        if (!isLowerHex(c)) return false;
    }
    return true;
}

// A batch id is the install id, a dash and a decimal number, which ties each batch to its sender.
// The install id itself is not checked here, so it has to pass isInstallId separately.
bool isBatchId(std::string_view batch, std::string_view install) {
    // The lower bound leaves room for the dash and one digit, 34 characters for an install id of
    // 32, and makes the index in the next test valid.
    if (batch.size() > kMaxBatchIdBytes || batch.size() < install.size() + 2) return false;
    if (batch.substr(0, install.size()) != install || batch[install.size()] != '-') return false;
    return isDecimal(batch.substr(install.size() + 1));
}

// All or nothing: one bad report refuses the whole batch and leaves the list empty. An empty array
// is accepted and gives no reports.
bool readStatsReports(std::string_view data, std::vector<StatsReport>& reports, std::string& why) {
    reports.clear();
    rapidjson::Document doc;
    if (!parseJson(data, doc) || !doc.IsArray()) {
        why = "data is not a JSON array";
        return false;
    }
    // Checked before the resize, so the sender's array cannot make the list grow past the limit.
    if (doc.Size() > kMaxReportsPerBatch) {
        why = "data holds more than 100 reports";
        return false;
    }
    reports.resize(doc.Size());
    for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
        std::string fault;
        if (!readReport(doc[i], reports[i], fault)) {
            // Counted from 1: a fault in the first element reads "report 1 is not an array of
            // five".
            why = "report " + std::to_string(i + 1) + " " + fault;
            reports.clear();
            return false;
        }
    }
    return true;
}

// Builds the JSON answer to a batch. The duplicate member is written only when true, so its
// absence means the batch was new.
std::string statsAnswer(std::string_view batch, size_t reports, bool duplicate) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("batch");
    // The length is passed because a string_view need not end in a zero byte.
    w.String(batch.data(), static_cast<rapidjson::SizeType>(batch.size()));
    w.Key("reports");
    w.Uint64(reports);
    if (duplicate) {
        w.Key("duplicate");
        w.Bool(true);
    }
    w.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

}  // namespace svc
