// Any bytes as a ledger (from the save file or the service's copy): the reader never crashes, what
// it read writes back as text it reads into the same ledger, and merging it with itself changes
// nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "progress/LeafLedger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LeafLedger ledger;
    if (!ledger.readText(text, "fuzz")) return 0;
    if (ledger.entries().size() > LeafLedger::kMaxEntries) abort();
    LeafLedger back;
    if (!back.readText(ledger.toText(true), "fuzz") || back.toText(true) != ledger.toText(true)) abort();
    if (LeafLedger::merge(ledger, ledger).balance() != ledger.balance()) abort();
    ledger.catchUp(LeafCounts{1, 2, 3, 4, 5});
    if (ledger.balance() != (LeafCounts{1, 2, 3, 4, 5})) abort();
    return 0;
}
