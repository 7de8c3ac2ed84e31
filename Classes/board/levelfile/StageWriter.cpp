// Stage writer and decompiler: the byte layout mirrors LevelConfig's reader field for field; the
// text form uses canonical symbols and falls back to raw "=code" cells so nothing is lost.
#include "board/levelfile/StageWriter.h"

#include "board/LevelConfig.h"

namespace levelc {
namespace {

// Keeps only the low eight bits, so 300 is stored as 44 and -1 as 255.
void put8(std::vector<uint8_t>& out, int value) { out.push_back(static_cast<uint8_t>(value & 0xFF)); }

// Low byte first: 300 (0x012C) goes out as 2C 01. Bits above the sixteenth are dropped.
void put16(std::vector<uint8_t>& out, int value) {
    put8(out, value);
    put8(out, value >> 8);
}

void put32(std::vector<uint8_t>& out, int value) {
    // Shifting the unsigned copy gives the same bytes for negative scores too; 100000 (0x000186A0)
    // becomes A0 86 01 00.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>((bits >> shift) & 0xFF));
    }
}

}  // namespace

// The bytes carry no tags, so the order of the calls below is the format and must change together
// with the reader. Seven bytes are fixed; each target and star score adds four, each spawn weight
// and seed three, each cell two. A 9 x 9 level with two targets, three scores, four weights and no
// seeds takes 7 + 8 + 12 + 12 + 162 = 201 bytes.
std::vector<uint8_t> StageWriter::write(const LevelSource& level) {
    std::vector<uint8_t> out;
    put8(out, level.moves);
    put8(out, static_cast<int>(level.targets.size()));
    for (const TargetConfig& target : level.targets) {
        put8(out, target.getTargetType());
        put8(out, target.getTargetId());
        put16(out, target.getTargetValue());
    }
    put8(out, static_cast<int>(level.starScores.size()));
    for (int score : level.starScores) {
        put32(out, score);
    }
    put8(out, static_cast<int>(level.spawnWeights.size()));
    for (const JellyProbabilityConfig& entry : level.spawnWeights) {
        put16(out, entry.getJellyId());
        put8(out, entry.getJellyProbability());
    }
    put8(out, static_cast<int>(level.seeds.size()));
    for (const SeedConfig& seed : level.seeds) {
        put16(out, seed.getSeedMove());
        put8(out, seed.getSeedCount());
    }
    put8(out, level.columns);
    put8(out, level.rows);
    // Unlike the lists above, the cells get no count of their own; columns and rows imply it, so
    // `cells` must hold exactly rows x columns codes.
    for (int code : level.cells) {
        put16(out, code);
    }
    return out;
}

std::vector<uint8_t> compileLevel(std::string_view text, std::vector<Diagnostic>* errors) {
    ParseResult parsed = parseLevel(text);
    std::vector<Diagnostic> problems = parsed.errors;
    // The rules run only on a level that parsed, so syntax and rule problems are never reported
    // together.
    if (parsed.ok()) {
        problems = checkLevel(parsed.level);
    }
    // Also assigned on success, which clears whatever the caller's list held before.
    if (errors) {
        *errors = problems;
    }
    // Empty bytes can only mean failure, since even a level with empty lists writes seven.
    if (!problems.empty()) {
        return {};
    }
    return StageWriter::write(parsed.level);
}

// The line numbers stay 0 and the line lists empty, because a config has no source text to point
// to.
LevelSource levelFromConfig(const LevelConfig& config) {
    LevelSource level;
    level.moves = config.moves;
    level.targets = config.targets;
    level.starScores = config.starScores;
    level.spawnWeights = config.jellyProbabilities;
    level.seeds = config.seeds;
    level.columns = config.columns;
    level.rows = config.rows;
    level.cells = config.cells;
    return level;
}

std::string writeLevelText(const LevelSource& level) {
    std::string text;
    text += "moves " + std::to_string(level.moves) + "\n";
    for (const TargetConfig& target : level.targets) {
        const int type = target.getTargetType();
        const int id = target.getTargetId();
        const int value = target.getTargetValue();
        // The short form has no place for an id, so an ice target with a nonzero id takes the raw
        // form, as does a target whose value is zero or less.
        if (type == kTargetIce && id == 0 && value > 0) {
            text += "target ice " + std::to_string(value) + "\n";
        } else if (type == kTargetCollect && value > 0) {
            text += "target " + colourName(id) + " " + std::to_string(value) + "\n";
        } else {
            text += "target raw " + std::to_string(type) + " " + std::to_string(id) + " " +
                    std::to_string(value) + "\n";
        }
    }
    text += "stars";
    for (int score : level.starScores) {
        text += " " + std::to_string(score);
    }
    text += "\n";
    if (!level.spawnWeights.empty()) {
        text += "spawn";
        for (const JellyProbabilityConfig& entry : level.spawnWeights) {
            text += " " + colourName(entry.getJellyId()) + " " + std::to_string(entry.getJellyProbability());
        }
        text += "\n";
    }
    for (const SeedConfig& seed : level.seeds) {
        text +=
            "seed " + std::to_string(seed.getSeedMove()) + " " + std::to_string(seed.getSeedCount()) + "\n";
    }
    text += "grid\n";
    for (int r = 0; r < level.rows; ++r) {
        std::string line;
        for (int c = 0; c < level.columns; ++c) {
            // Row-major, top row first: with 9 columns, row 2, column 3 is index 21.
            const size_t index =
                static_cast<size_t>(r) * static_cast<size_t>(level.columns) + static_cast<size_t>(c);
            std::string symbol = index < level.cells.size() ? symbolForCellCode(level.cells[index]) : "#";
            // Pads symbols to two characters so columns line up. The size is tested before
            // subtracting because 2 - 3 would wrap around in size_t for a symbol such as "=12".
            line +=
                (c == 0 ? "" : " ") + std::string(symbol.size() < 2 ? 2 - symbol.size() : 0, ' ') + symbol;
        }
        text += line + "\n";
    }
    text += "end\n";
    return text;
}

}  // namespace levelc
