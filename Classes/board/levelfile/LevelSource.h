// The level compiler's model of one level and its text format: parsing a level source, checking it
// against the rules every shipped level must keep, and the symbols of the grid's cell codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/LevelRecords.h"
#include "board/rules/Pieces.h"

namespace levelc {

struct Diagnostic {
    int line = 0;  // 1-based line of the source, 0 when the whole level is meant
    std::string message;
};

// One level, in the order the stage file stores it. Line numbers are kept for diagnostics only.
struct LevelSource {
    int moves = 0;
    std::vector<TargetConfig> targets;
    std::vector<int> starScores;
    std::vector<JellyProbabilityConfig> spawnWeights;
    std::vector<SeedConfig> seeds;
    int columns = 0;
    int rows = 0;
    std::vector<int> cells;  // rows x columns codes, top row first

    int movesLine = 0;
    int starsLine = 0;
    int spawnLine = 0;
    int gridLine = 0;
    std::vector<int> targetLines;
    std::vector<int> seedLines;
    std::vector<int> gridRowLines;  // one per grid row, top row first
};

struct ParseResult {
    LevelSource level;
    std::vector<Diagnostic> errors;
    bool ok() const { return errors.empty(); }
};

// Reads the text format (see levels/README.md). Only the syntax is checked here.
ParseResult parseLevel(std::string_view text);

// The rules of a playable level: board size, thresholds, spawn weights, reachable targets.
std::vector<Diagnostic> checkLevel(const LevelSource& level);

// A colour by name ("green") or number ("2"); nothing for an unknown word.
std::optional<int> colourByName(std::string_view word);
// The canonical name of a colour id, or its number.
std::string colourName(int colourId);

// A grid cell symbol and its code: "." random, "~" random under ice, "#" outside, "H" framed hole,
// "h" hidden hole, "\" and "/" slopes, a colour letter (fixed colour) with an optional "~" (under
// ice) or "!" (pinned), and "=N" for any raw code.
std::optional<int> cellCodeForSymbol(std::string_view symbol);
std::string symbolForCellCode(int code);

// Target types of the stage file.
constexpr int kTargetCollect = pieces::kTargetCollect;
constexpr int kTargetIce = pieces::kTargetIce;
constexpr int kTargetIceAs = pieces::kTargetIceAs;

}  // namespace levelc
