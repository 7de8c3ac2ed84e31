// Fuzzes the level compiler's text reader with arbitrary text: parsing and checking never crash or
// hang, every diagnostic points into the text, and a level that compiles decompiles to text that
// compiles to the same stage bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "board/LevelConfig.h"
#include "board/levelfile/LevelSource.h"
#include "board/levelfile/StageWriter.h"
#include "engine/base/Log.h"

namespace {

void checkLines(const std::vector<levelc::Diagnostic>& errors, int lines) {
    for (const levelc::Diagnostic& e : errors)
        if (e.line < 0 || e.line > lines || e.message.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::setLogEnabled(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;

    levelc::ParseResult parsed = levelc::parseLevel(text);
    checkLines(parsed.errors, lines);
    if (parsed.ok()) checkLines(levelc::checkLevel(parsed.level), lines);

    std::vector<levelc::Diagnostic> errors;
    const std::vector<uint8_t> stage = levelc::compileLevel(text, &errors);
    checkLines(errors, lines);
    if (stage.empty() != !errors.empty()) std::abort();
    if (stage.empty()) return 0;

    LevelConfig config;
    config.initFromData(stage);
    const std::string again = levelc::writeLevelText(levelc::levelFromConfig(config));
    std::vector<levelc::Diagnostic> againErrors;
    if (levelc::compileLevel(again, &againErrors) != stage) std::abort();
    return 0;
}
