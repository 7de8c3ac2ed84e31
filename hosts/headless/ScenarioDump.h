// The scenario runner's dump: one line of JSON describing the board, and the `expect` check that
// reads a value of the same dump back by a dotted key.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Json.h"

namespace scenario {

struct DumpTarget {
    int type = 0, id = 0, value = 0, progress = 0;
};

struct DumpCell {
    int type = 0;
    bool selected = false, bomb = false, poison = false;
    int ice = 0;  // durability of the ice cell on it, 0 when there is none
};

struct DumpState {
    std::string screen = "none";  // cover, loading, map, play, fading, none
    int level = 0;
    int step = 0;
    bool levelPassed = false;
    std::string outcome = "playing";  // playing, won, out-of-moves, lost
    std::vector<DumpTarget> targets;
    double total = 0;  // m_total
    int star = 0;      // m_star
    int rows = 0, cols = 0;
    std::vector<DumpCell> cells;                        // board index row x cols + col, row 0 at the bottom
    bool locked = false;                                // the board is not taking touches
    std::vector<std::pair<std::string, int>> counters;  // tempCircles and the like, in order
    // The saved state ("save") and the stored progress of the last level opened ("progress"):
    // each section's JSON text, and its values under dotted keys for expect.
    std::vector<std::pair<std::string, std::string>> sections;
    std::vector<std::pair<std::string, std::string>> sectionValues;
};

// Adds a JSON object as the dump section `name` (written before the grid).
void addSection(DumpState& state, const std::string& name, const rapidjson::Value& object);

// {"screen":..,"level":..,"step":..,"levelPassed":..,"outcome":..,"targets":[..],"m_total":..,"m_star":..,
//  "locked":..,"counters":{..},"dialogs":[..],"buttons":[..],("map":{..},)"save":{..},"progress":{..},"grid":[[..top
//  row..],..,[..bottom row..]]}; a cell is
// {"type":101,"selected":false,"bomb":false,"poison":false,"ice":0}.
std::string writeDump(const DumpState& state);

// The value a dump shows under a dotted key, as the dump writes it ("19", "true", "won"):
// the dump's JSON paths ("step", "targets.0.progress", "counters.tempBombs", "grid.0.2.type",
// the grid's top row first) plus "cell.R.C.FIELD" in board coordinates (row 0 at the bottom) and
// "count.TYPE", the number of cells of a type code, and the sections' values ("save.lives",
// "save.tools.hammer", "save.openDialogs.0", "progress.stars"). False when the dump has no such value.
bool dumpValue(const DumpState& state, const std::string& key, std::string& out);

// Checks `key op value` against the last dump (`state` is null before the first dump). Numbers
// compare as numbers; anything else only with == and !=. Returns an empty string when it holds,
// else the failure message.
std::string checkExpect(const DumpState* state, const std::string& key, const std::string& op,
                        const std::string& value);

}  // namespace scenario
