// Keeping the play statistics across restarts: the queue file's reader and writer, the batch on its
// way, and the bound that drops the oldest reports first.
#include "shell/StatsQueue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// Keeps play reports in memory and rewrites the whole queue file after each change to them. A
// report enters through add() and waits in a deque; batch() moves up to 100 of the oldest into the
// in-flight batch, and acknowledge() drops that batch when its id comes back. load() has to run
// first: it replaces what is in memory and sets the install id from which batch ids are built. The
// text and value limits below bound both what add() stores and what parse() accepts.
constexpr size_t kMaxEventChars = 24;
constexpr size_t kMaxSubjectChars = 64;
constexpr size_t kInstallChars = 32;
constexpr double kMaxValue = 1e9;
constexpr int kValueDecimals = 6;

// A value kept to six decimals: fifteen digits at most, which the reader takes back exactly.
double toMicros(double value) { return std::round(value * 1e6) / 1e6; }

std::string newInstallId() {
    std::random_device random;
    std::string id;
    static const char* hex = "0123456789abcdef";
    while (id.size() < kInstallChars) {
        unsigned word = random();
        // Each word yields up to eight digits, lowest four bits first, so four words fill the 32
        // characters.
        for (int i = 0; i < 8 && id.size() < kInstallChars; ++i, word >>= 4) id.push_back(hex[word & 15]);
    }
    return id;
}

bool isInstallId(const std::string& id) {
    if (id.size() != kInstallChars) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string path() { return gx::FileUtils::getInstance().getWritablePath() + StatsQueue::kFileName; }

void writeReport(rapidjson::Writer<rapidjson::StringBuffer>& w, const StatsReport& r) {
    // The fields are known only by position, so this order and the indexes in readReport() have to
    // change together.
    w.StartArray();
    w.Int64(r.millis);
    w.String(r.event.c_str());
    w.String(r.subject.c_str());
    w.Int(r.amount);
    w.Double(r.value);
    w.EndArray();
}

// One report as written by writeReport; false for anything else.
bool readReport(const rapidjson::Value& v, StatsReport& out) {
    if (!v.IsArray() || v.Size() != 5) return false;
    if (!v[0].IsInt64() || !v[1].IsString() || !v[2].IsString() || !v[3].IsInt() || !v[4].IsNumber())
        return false;
    if (v[1].GetStringLength() == 0 || v[1].GetStringLength() > kMaxEventChars) return false;
    if (v[2].GetStringLength() > kMaxSubjectChars) return false;
    out.millis = v[0].GetInt64();
    out.event = v[1].GetString();
    out.subject = v[2].GetString();
    // Prices and payments: what the queue writes (six decimals at most, up to a billion) reads back
    // as the same text, which a value of any size or precision would not.
    const double value = v[4].GetDouble();
    // add() brings such values into range, but here they refuse the report, and parse() then
    // refuses the whole file.
    if (!std::isfinite(value) || value < 0 || value > kMaxValue) return false;
    out.amount = v[3].GetInt();
    out.value = toMicros(value);
    return true;
}

}  // namespace

std::string statsReportsJson(const std::vector<StatsReport>& reports) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.SetMaxDecimalPlaces(kValueDecimals);
    w.StartArray();
    for (const StatsReport& r : reports) writeReport(w, r);
    w.EndArray();
    return buffer.GetString();
}

void StatsQueue::load() {
    m_loaded = true;
    // parse() appends to the deque and leaves m_inflight alone when the file has no such member,
    // so both must be empty before it runs.
    m_waiting.clear();
    m_inflight = {};
    m_sequence = 0;
    const std::string text = gx::FileUtils::getInstance().getStringFromFile(path());
    if (!text.empty() && !parse(text)) {
        gx::log("statistics: %s cannot be read; starting an empty queue", kFileName);
        // parse() may have stored some reports before it met a bad one, so the partial result is
        // dropped. An install id and sequence it had already taken stay, and batch numbers go on
        // from there.
        m_waiting.clear();
        m_inflight = {};
    }
    if (!isInstallId(m_install)) {
        m_install = newInstallId();
        // Written at once, so that the next start finds this id even if no report is ever added.
        save();
    }
}

bool StatsQueue::parse(const std::string& text) {
    rapidjson::Document doc;
    if (!gx::parseJson(text, doc) || !doc.IsObject()) return false;
    auto member = [&](const char* name) -> const rapidjson::Value* {
        auto it = doc.FindMember(name);
        return it == doc.MemberEnd() ? nullptr : &it->value;
    };
    const rapidjson::Value* install = member("install");
    const rapidjson::Value* sequence = member("sequence");
    const rapidjson::Value* queue = member("queue");
    // These checks come before the first assignment: a failure up to here changes no field, while
    // a later one leaves the queue partly filled for the caller to empty.
    if (!install || !install->IsString() || !isInstallId(install->GetString())) return false;
    if (!sequence || !sequence->IsUint64() || !queue || !queue->IsArray()) return false;
    m_install = install->GetString();
    m_sequence = sequence->GetUint64();
    if (const rapidjson::Value* inflight = member("inflight")) {
        auto id = inflight->IsObject() ? inflight->FindMember("id") : rapidjson::Value::ConstMemberIterator();
        auto reports =
            inflight->IsObject() ? inflight->FindMember("reports") : rapidjson::Value::ConstMemberIterator();
        // The order of the tests matters: MemberEnd() may be asked only of an object, and
        // id->value read only once the member is known to exist.
        if (!inflight->IsObject() || id == inflight->MemberEnd() || !id->value.IsString() ||
            id->value.GetStringLength() == 0 || id->value.GetStringLength() > 64 ||
            reports == inflight->MemberEnd() || !reports->value.IsArray() ||
            reports->value.Size() > kBatchSize)
            return false;
        m_inflight.id = id->value.GetString();
        for (const auto& v : reports->value.GetArray()) {
            StatsReport r;
            if (!readReport(v, r)) return false;
            m_inflight.reports.push_back(std::move(r));
        }
    }
    for (const auto& v : queue->GetArray()) {
        StatsReport r;
        if (!readReport(v, r)) return false;
        m_waiting.push_back(std::move(r));
    }
    trim();
    return true;
}

std::string StatsQueue::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.SetMaxDecimalPlaces(kValueDecimals);
    w.StartObject();
    w.Key("install");
    w.String(m_install.c_str());
    w.Key("sequence");
    w.Uint64(m_sequence);
    if (hasInflight()) {
        w.Key("inflight");
        w.StartObject();
        w.Key("id");
        w.String(m_inflight.id.c_str());
        w.Key("reports");
        w.StartArray();
        for (const StatsReport& r : m_inflight.reports) writeReport(w, r);
        w.EndArray();
        w.EndObject();
    }
    w.Key("queue");
    w.StartArray();
    for (const StatsReport& r : m_waiting) writeReport(w, r);
    w.EndArray();
    w.EndObject();
    return buffer.GetString();
}

void StatsQueue::save() const {
    if (!gx::FileUtils::getInstance().writeFileAtomically(path(), toJson()))
        gx::log("statistics: %s could not be written; the reports stay in memory", kFileName);
}

// Reports in flight count towards the capacity but are not dropped, since a batch sent again must
// hold the same reports under its id. With 100 in flight and 1950 waiting, the 50 oldest waiting
// ones go.
void StatsQueue::trim() {
    while (size() > kCapacity && !m_waiting.empty()) m_waiting.pop_front();
}

void StatsQueue::add(StatsReport report) {
    // Done before the clamp because std::min would pass a NaN through. Infinity becomes 0 here,
    // not the upper limit.
    if (!std::isfinite(report.value) || report.value < 0) report.value = 0;
    report.value = toMicros(std::min(report.value, kMaxValue));
    if (report.event.size() > kMaxEventChars) report.event.resize(kMaxEventChars);
    if (report.subject.size() > kMaxSubjectChars) report.subject.resize(kMaxSubjectChars);
    m_waiting.push_back(std::move(report));
    // Trimming after the push drops the oldest waiting report, not the new one.
    trim();
    save();
}

// While a batch is in flight, each call copies out that same one; reports added meanwhile wait
// until it is acknowledged or cleared.
bool StatsQueue::batch(StatsBatch& out) {
    if (!hasInflight()) {
        if (m_waiting.empty()) return false;
        // The counter goes up before use and is saved with the batch: after 41 the id ends in
        // "-42". With 32 characters of install id, a dash and at most 20 digits, it fits the 64
        // that parse() allows.
        m_inflight.id = m_install + "-" + std::to_string(++m_sequence);
        while (!m_waiting.empty() && m_inflight.reports.size() < kBatchSize) {
            m_inflight.reports.push_back(std::move(m_waiting.front()));
            m_waiting.pop_front();
        }
        // Kept before it leaves: a kill between the send and the answer sends this same batch again.
        save();
    }
    out = m_inflight;
    return true;
}

void StatsQueue::acknowledge(const std::string& id) {
    // An empty id would match the empty one that stands for no batch. An answer for an earlier
    // batch, or a second one for the same batch, changes nothing.
    if (id.empty() || id != m_inflight.id) return;
    m_inflight = {};
    save();
}

void StatsQueue::clear() {
    m_waiting.clear();
    m_inflight = {};
    // m_sequence is left alone, so a batch made after clearing does not reuse the id of one
    // already sent.
    save();
}
