// Fuzzes the scenario script parser and the expect check with arbitrary text: neither may crash
// or hang, whatever a script holds.
#include <cstddef>
#include <cstdint>
#include <string>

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
    return 0;
}
