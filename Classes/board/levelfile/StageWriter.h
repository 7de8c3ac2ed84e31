// Writes a level into the binary stage file format the game reads (packed little-endian records),
// and the text <-> stage helpers built on it: compile a source, decompile a stage file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/levelfile/LevelSource.h"

class LevelConfig;

namespace levelc {

class StageWriter {
public:
    // The stage bytes for a level, exactly as given: counts come from the list sizes, the grid is
    // columns and rows followed by every code of `cells`. No rule is checked here, so tests can
    // also write levels that the compiler would refuse.
    static std::vector<uint8_t> write(const LevelSource& level);
};

// Parses and checks a level source; the stage bytes when it is sound, else empty bytes and the
// problems in `errors`.
std::vector<uint8_t> compileLevel(std::string_view text, std::vector<Diagnostic>* errors = nullptr);

// The level as read by the game, and its text form (compiling the text gives the same bytes back).
LevelSource levelFromConfig(const LevelConfig& config);
std::string writeLevelText(const LevelSource& level);

}  // namespace levelc
