// One level's configuration, read from its binary stage file "stagedata/stage_N": moves, targets,
// star thresholds, spawn weights, seed rules and the grid of cell codes (top row first in the file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/LevelRecords.h"

// Every screen that needs a level reads its own copy; a played copy is consumed (seed counts drop),
// so copies are independent values. A missing or damaged file never fails: what could not be read
// stays empty (zero counts, empty lists, a 0 x 0 board).
class LevelConfig {
public:
    LevelConfig() = default;
    LevelConfig(const LevelConfig&) = default;
    LevelConfig& operator=(const LevelConfig&) = default;
    LevelConfig(LevelConfig&&) = default;
    LevelConfig& operator=(LevelConfig&&) = default;
    virtual ~LevelConfig() = default;

    // Reads "stagedata/stage_<level>" through the resource search path.
    void init(int level);
    // Reads a stage file at a path (absolute, or relative to the search path).
    void initFromFile(const std::string& path);
    // Reads stage bytes already in memory; never reads past their end.
    void initFromData(const std::vector<uint8_t>& data);

    // Little-endian signed reads at a byte position; 0 when the value would run past the end.
    static int8_t readInt8_t(const std::vector<uint8_t>& data, size_t pos);
    static int16_t readInt16_t(const std::vector<uint8_t>& data, size_t pos);
    static int32_t readInt32_t(const std::vector<uint8_t>& data, size_t pos);

    static std::string stageFileName(int level);

    int getMoves() const { return moves; }
    int getColumns() const { return columns; }
    int getRows() const { return rows; }
    const std::vector<SeedConfig>& getSeeds() const { return seeds; }
    std::vector<SeedConfig>& getSeeds() { return seeds; }
    const std::vector<TargetConfig>& getTargets() const { return targets; }
    const std::vector<JellyProbabilityConfig>& getJellyProbabilities() const { return jellyProbabilities; }
    const std::vector<int>& getCells() const { return cells; }
    const std::vector<int>& getStarScores() const { return starScores; }

    // The code of board cell (row, col), row 0 at the bottom; 0 (outside the board) for a cell
    // beyond the grid or beyond the end of a truncated file.
    int getCell(int row, int col) const;
    // True when the file held the whole grid it announced.
    bool hasCompleteGrid() const {
        return cells.size() == static_cast<size_t>(columns) * static_cast<size_t>(rows);
    }

    int moves = 0;
    int columns = 0;
    int rows = 0;
    std::vector<SeedConfig> seeds;
    std::vector<TargetConfig> targets;
    std::vector<JellyProbabilityConfig> jellyProbabilities;
    std::vector<int> cells;
    std::vector<int> starScores;

private:
    void clear();
};
