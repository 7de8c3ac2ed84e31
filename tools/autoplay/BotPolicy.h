// The autoplay bot's choice of move over a plain snapshot of the board: the random policy walks a
// random link, the greedy one prefers loops, then links that advance a target, then the longest.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace autoplay {

struct BotCell {
    bool linkable = false;
    uint32_t tint = 0;  // pieces link when their tints are equal
    int colorId = 0;
    bool onIce = false;
    bool belowAnchor = false;  // an anchor stands higher in the same column
    int kind = 0;              // the piece kind (1 for pieces; what the tools may touch)
    bool selected = false;     // a gap waiting for the refill
};

struct BotTarget {
    int type = 0;  // ice targets count broken ice; anything else cleared pieces of `id`, and
                   // anchor targets the pieces cleared below anchors
    int id = 0;
    int remaining = 0;  // value minus progress; 0 or less is complete
};

struct BotBoard {
    int rows = 0;
    int cols = 0;
    std::vector<BotCell> cells;  // index row x cols + col
    std::vector<BotTarget> targets;
    const BotCell& at(int r, int c) const { return cells[r * cols + c]; }
};

enum class Policy { Random, Greedy };
bool parsePolicy(const std::string& name, Policy& out);
const char* policyName(Policy policy);

// (row, col) cells in linking order; a loop repeats its first loop cell at the end. Empty when
// the board holds no two linkable neighbours of one tint.
using Link = std::vector<std::pair<int, int>>;
Link chooseLink(const BotBoard& board, Policy policy, const std::function<uint32_t()>& random32);

// Exposed for tests: a closed loop in the board, if any (the best one by the greedy rule).
Link findBestLoop(const BotBoard& board);

// How much clearing the cell helps the targets still open (the greedy policy's measure).
int targetGain(const BotBoard& board, int row, int col);
// The same summed over what a link clears: its pieces, or the whole colour for a loop.
int linkGain(const BotBoard& board, const Link& link);

}  // namespace autoplay
