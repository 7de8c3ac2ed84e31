// The ledger of leaves and tools: every install of one account keeps its own changes of the
// leaves and the four tools as one running total with a sequence number, so that two installs
// that spend and earn apart can be merged without losing a leaf or counting one twice.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Json.h"

// Leaves and the four tools, in the cloud document's order.
struct LeafCounts {
    int64_t yezi = 0;
    int64_t hammer = 0;
    int64_t scissor = 0;
    int64_t magic = 0;
    int64_t bomb = 0;

    bool operator==(const LeafCounts& o) const {
        return yezi == o.yezi && hammer == o.hammer && scissor == o.scissor && magic == o.magic &&
               bomb == o.bomb;
    }
    bool operator!=(const LeafCounts& o) const { return !(*this == o); }
};

// The balance is the starting stock (no leaves, three of each tool) plus every entry's totals.
// An entry belongs to one install, which alone changes it, raising its sequence each time: of two
// versions of an entry the one with the higher sequence is the newer (of two with one sequence, the
// one with the larger counts, so that every side keeps the same). The entry "legacy" holds
// what a record or document written before the ledger had beyond the starting stock; it never
// changes, and two legacy entries merge to the larger of each count (they may be one and the same
// older record seen twice). One entry per install keeps the ledger as small as the account's
// installs; at most kMaxEntries are read.
class LeafLedger {
public:
    static constexpr const char* kLegacyId = "legacy";
    static constexpr size_t kMaxEntries = 256;
    static constexpr size_t kMaxIdLength = 64;

    struct Entry {
        uint64_t seq = 0;
        LeafCounts totals;
    };

    static LeafCounts startingStock();
    // A record or document without a ledger: its counts beyond the starting stock as legacy.
    static LeafLedger fromLegacy(const LeafCounts& counts);
    // The ledger a record or document carries as `text` (empty: none), or for one without a
    // readable ledger its `counts` as legacy.
    static LeafLedger ofDocument(const std::string& text, const LeafCounts& counts, const char* document);
    // Every entry at its newest version; the install is `mine`'s.
    static LeafLedger merge(const LeafLedger& mine, const LeafLedger& theirs);
    // A fresh random install id (16 hexadecimal digits).
    static std::string newInstallId();

    const std::string& installId() const { return m_install; }
    void setInstallId(std::string id) { m_install = std::move(id); }
    const std::map<std::string, Entry>& entries() const { return m_entries; }
    // Whether any entry besides the legacy one exists (a record without one is written as before).
    bool hasOwnHistory() const;

    LeafCounts balance() const;
    // Books what `live` holds beyond the balance as a change of this install (naming the install
    // first when it has no id yet); true when there was one.
    bool catchUp(const LeafCounts& live);

    // {"install":ID,"entries":[{"id","seq","yezi","hammer","scissor","magic","bomb"},...]}, the
    // entries by id; `withInstall` false leaves "install" out (the cloud document's form).
    std::string toText(bool withInstall) const;
    // Reads that form; false (the ledger unchanged) when `value` is no object holding an
    // "entries" array. Damaged entries are skipped and logged under `document`'s name.
    bool read(const rapidjson::Value& value, const char* document);
    bool readText(const std::string& text, const char* document);

private:
    std::string m_install;
    std::map<std::string, Entry> m_entries;
};
