// The scenario runner's dump: one line of JSON describing the board, and the `expect` check that
// reads a value back from it by a dotted key.
#pragma once

#include <string>
#include <utility>
#include <vector>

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
    int level = 0;
    int step = 0;
    bool levelPassed = false;
    std::string outcome = "playing";  // playing, won, out-of-moves, lost
    std::vector<DumpTarget> targets;
    double total = 0;  // m_total
    int star = 0;      // m_star
    int rows = 0, cols = 0;
    std::vector<DumpCell> cells;  // board index row x cols + col, row 0 at the bottom
    bool locked = false;          // the board is not taking touches
    std::vector<std::pair<std::string, int>> counters;  // tempCircles and the like, in order
};

// {"level":..,"step":..,"levelPassed":..,"outcome":..,"targets":[..],"m_total":..,"m_star":..,
//  "locked":..,"counters":{..},"grid":[[..top row..],..,[..bottom row..]]}; a cell is
// {"type":101,"selected":false,"bomb":false,"poison":false,"ice":0}.
std::string writeDump(const DumpState& state);

// Checks `key op value` against a dump line. Keys are dotted JSON paths ("targets.0.progress",
// "grid.0.2.type") plus "cell.R.C.FIELD" in board coordinates (row 0 at the bottom) and
// "count.TYPE", the number of cells of a type code. Numbers compare as numbers; anything else
// only with == and !=. Returns an empty string when it holds, else the failure message.
std::string checkExpect(const std::string& dumpLine, const std::string& key, const std::string& op,
                        const std::string& value);

}  // namespace scenario
