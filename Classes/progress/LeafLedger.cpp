// The ledger's merge, its catch-up with the record and its JSON form.
#include "progress/LeafLedger.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "engine/base/Log.h"
#include "shell/JSONHelper.h"

namespace {

// Counts beyond this are damaged input; the bound keeps the sum of every entry far from overflow.
constexpr int64_t kMaxCount = int64_t{1} << 40;

// Pairs a JSON key with a pointer to the matching LeafCounts field, so the arithmetic, the
// comparison, the merge and the JSON code loop over one table. A count left out of the table would
// be neither booked, summed nor saved.
struct CountMember {
    const char* key;
    int64_t LeafCounts::*field;
};
// The order decides ties in newer(), and the keys are the saved names: after a rename, a count in
// an existing ledger would be passed over on reading.
const CountMember kCounts[] = {
    {"yezi", &LeafCounts::yezi},   {"hammer", &LeafCounts::hammer}, {"scissor", &LeafCounts::scissor},
    {"magic", &LeafCounts::magic}, {"bomb", &LeafCounts::bomb},
};

LeafCounts minus(const LeafCounts& a, const LeafCounts& b) {
    LeafCounts out;
    for (const auto& m : kCounts) out.*m.field = a.*m.field - b.*m.field;
    return out;
}

bool isZero(const LeafCounts& c) { return c == LeafCounts{}; }

// Whether version `a` of an entry replaces version `b`. One sequence with two contents happens only
// when an install's save went back to an older copy and went on from there; every side then keeps
// the same one of the two (the larger counts, in order), so that all of them agree.
bool newer(const LeafLedger::Entry& a, const LeafLedger::Entry& b) {
    if (a.seq != b.seq) return a.seq > b.seq;
    for (const auto& m : kCounts) {
        if (a.totals.*m.field != b.totals.*m.field) return a.totals.*m.field > b.totals.*m.field;
    }
    // Equal versions do not replace each other, so the entry already held stays.
    return false;
}

// The length is checked before the characters. Bytes above 0x7e fail whether char is signed
// (negative, so below 0x21) or unsigned.
bool validId(const rapidjson::Value& id) {
    if (!id.IsString() || id.GetStringLength() == 0 || id.GetStringLength() > LeafLedger::kMaxIdLength)
        return false;
    for (rapidjson::SizeType i = 0; i < id.GetStringLength(); ++i) {
        const char c = id.GetString()[i];
        if (c < 0x21 || c > 0x7e || c == '"' || c == '\\') return false;
    }
    return true;
}

}  // namespace

LeafCounts LeafLedger::startingStock() { return LeafCounts{0, 3, 3, 3, 3}; }

// Only the difference from the starting stock is stored, because balance() adds the stock back:
// with a stock of 3, a count of 5 is kept as 2 and a count of 1 as -2. Counts equal to the stock
// give a ledger without entries.
LeafLedger LeafLedger::fromLegacy(const LeafCounts& counts) {
    LeafLedger ledger;
    const LeafCounts beyond = minus(counts, startingStock());
    if (!isZero(beyond)) ledger.m_entries[kLegacyId] = Entry{0, beyond};
    return ledger;
}

LeafLedger LeafLedger::ofDocument(const std::string& text, const LeafCounts& counts, const char* document) {
    LeafLedger ledger;
    if (!text.empty() && ledger.readText(text, document)) return ledger;
    return fromLegacy(counts);
}

// Starts from `mine`, so its install id is kept and that of `theirs` is ignored. Entries hold
// running totals, so a newer one replaces the older instead of being added, and merging the same
// ledger twice changes nothing.
LeafLedger LeafLedger::merge(const LeafLedger& mine, const LeafLedger& theirs) {
    LeafLedger out = mine;
    for (const auto& [id, entry] : theirs.m_entries) {
        auto it = out.m_entries.find(id);
        if (it == out.m_entries.end()) {
            out.m_entries.emplace(id, entry);
        } else if (id == kLegacyId) {
            // Legacy entries are made from plain counts with sequence 0, so no version can be
            // preferred. The larger value of each count is taken: 4 and 7 give 7, where a sum of
            // 11 could count the same leaves twice.
            for (const auto& m : kCounts)
                it->second.totals.*m.field = std::max(it->second.totals.*m.field, entry.totals.*m.field);
        } else if (newer(entry, it->second)) {
            it->second = entry;
        }
    }
    return out;
}

std::string LeafLedger::newInstallId() {
    std::random_device device;
    const uint64_t value = (static_cast<uint64_t>(device()) << 32) ^ device();
    char text[17];
    snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

bool LeafLedger::hasOwnHistory() const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const auto& e) { return e.first != kLegacyId; });
}

LeafCounts LeafLedger::balance() const {
    LeafCounts sum = startingStock();
    for (const auto& [id, entry] : m_entries) {
        for (const auto& m : kCounts) sum.*m.field += entry.totals.*m.field;
    }
    return sum;
}

// Books the gap between the record and balance() under this install's id: a balance of 10 and a
// live count of 7 add -3, after which both agree. After a merge the live counts must first be set
// to the merged balance, or what the merge brought in would be booked as spent.
bool LeafLedger::catchUp(const LeafCounts& live) {
    const LeafCounts change = minus(live, balance());
    if (isZero(change)) return false;
    if (m_install.empty()) m_install = newInstallId();
    Entry& own = m_entries[m_install];
    // The higher sequence lets this version win over earlier copies of the same entry in merge().
    ++own.seq;
    for (const auto& m : kCounts) own.totals.*m.field += change.*m.field;
    return true;
}

std::string LeafLedger::toText(bool withInstall) const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    // A reader adopts the id written here as its own. Two installs booking under one id would
    // replace each other's totals in a merge.
    if (withInstall && !m_install.empty()) {
        w.Key("install");
        w.String(m_install.data(), static_cast<rapidjson::SizeType>(m_install.size()));
    }
    w.Key("entries");
    w.StartArray();
    for (const auto& [id, entry] : m_entries) {
        w.StartObject();
        w.Key("id");
        w.String(id.data(), static_cast<rapidjson::SizeType>(id.size()));
        w.Key("seq");
        w.Uint64(entry.seq);
        for (const auto& m : kCounts) {
            w.Key(m.key);
            w.Int64(entry.totals.*m.field);
        }
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Fills a local ledger and moves it over this one at the end, so a false result leaves the current
// contents untouched.
bool LeafLedger::read(const rapidjson::Value& value, const char* document) {
    const rapidjson::Value* list = value.IsObject() ? JSONHelper::member(value, "entries") : nullptr;
    if (!list || !list->IsArray()) {
        gx::log("%s: the ledger holds no list of entries; read as absent", document);
        return false;
    }
    LeafLedger read;
    if (const rapidjson::Value* install = JSONHelper::member(value, "install")) {
        if (validId(*install)) {
            read.m_install.assign(install->GetString(), install->GetStringLength());
        } else {
            gx::log("%s: the ledger's install id is damaged; a new one is drawn at the next change",
                    document);
        }
    }
    for (const auto& e : list->GetArray()) {
        if (read.m_entries.size() >= kMaxEntries) {
            gx::log("%s: the ledger holds more than %zu entries; the rest are skipped", document,
                    kMaxEntries);
            break;
        }
        const rapidjson::Value* id = e.IsObject() ? JSONHelper::member(e, "id") : nullptr;
        const rapidjson::Value* seq = e.IsObject() ? JSONHelper::member(e, "seq") : nullptr;
        if (!id || !validId(*id) || !seq || !seq->IsUint64()) {
            gx::log("%s: a ledger entry without a valid id and sequence; skipped", document);
            continue;
        }
        Entry entry;
        entry.seq = seq->GetUint64();
        bool damaged = false;
        for (const auto& m : kCounts) {
            const rapidjson::Value* v = JSONHelper::member(e, m.key);
            // An absent count keeps the entry's default, while a damaged one drops the whole
            // entry, so no partly read totals enter the balance.
            if (!v) continue;
            if (!v->IsInt64() || v->GetInt64() > kMaxCount || v->GetInt64() < -kMaxCount) {
                damaged = true;
                break;
            }
            entry.totals.*m.field = v->GetInt64();
        }
        if (damaged) {
            gx::log("%s: a ledger entry with a count that is no whole number in range; skipped", document);
            continue;
        }
        const std::string key(id->GetString(), id->GetStringLength());
        // A repeated id keeps the newer version; adding both would count the same totals twice.
        auto it = read.m_entries.find(key);
        if (it == read.m_entries.end()) {
            read.m_entries.emplace(key, entry);
        } else if (newer(entry, it->second)) {
            it->second = entry;
        }
    }
    *this = std::move(read);
    // Skipped entries do not make the read fail, so ofDocument() then uses this ledger and not the
    // plain counts.
    return true;
}

bool LeafLedger::readText(const std::string& text, const char* document) {
    rapidjson::Document doc;
    if (!gx::parseJson(text, doc)) {
        gx::log("%s: the ledger is no JSON; read as absent", document);
        return false;
    }
    return read(doc, document);
}
