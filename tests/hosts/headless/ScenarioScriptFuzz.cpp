// Fuzzes the scenario script parser (recordings included: their frames, files and launches) and
// the expect check with arbitrary text: neither may crash or hang, whatever a script holds. The
// base64 of a recording's files has one spelling for each byte sequence.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hosts/headless/Base64.h"
#include "hosts/headless/ScenarioDump.h"
#include "hosts/headless/ScenarioScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    scenario::Script script = scenario::parseScript(text);
    // Expect keys and values come from the script; the board is a small fixed one.
    scenario::DumpState state;
    state.rows = 2;
    state.cols = 2;
    state.cells.resize(4);
    state.targets.resize(1);
    state.counters = {{"tempBombs", 1}};
    for (const scenario::Command& cmd : script.commands)
        if (cmd.type == scenario::Command::Expect) scenario::checkExpect(&state, cmd.text, cmd.op, cmd.value);
    scenario::checkExpect(&state, text, "==", text);
    std::string bytes;
    if (scenario::decodeBase64(text, bytes) && scenario::encodeBase64(bytes) != text) std::abort();
    return 0;
}
