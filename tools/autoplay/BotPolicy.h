// The autoplay bot's choice of move over a plain snapshot of the board: the random policy walks a
// random link, the greedy one prefers loops, then links that advance a target, then the longest,
// and the casual one plays what a player still learning the game sees at a glance.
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

enum class Policy { Random, Greedy, Casual };
bool parsePolicy(const std::string& name, Policy& out);
const char* policyName(Policy policy);

// (row, col) cells in linking order; a loop repeats its first loop cell at the end. Empty when
// the board holds no two linkable neighbours of one tint.
using Link = std::vector<std::pair<int, int>>;
Link chooseLink(const BotBoard& board, Policy policy, const std::function<uint32_t()>& random32);

// How the casual player looks at the board. It glances at a few pieces; from each it follows its
// colour as far as the eye goes (each further piece noticed with `followOn`, never past
// `longestLink`), taking a neighbour that helps a target when one does; of what it saw it plays
// the link that helps the targets most, then the longest. A loop is seen with `seeSquare` when
// it is a 2 x 2 square and `seeRing` when it is larger, and then played when it helps at least
// as much as the best link seen.
struct CasualEye {
    int glances = 6;
    double followOn = 0.65;
    int longestLink = 6;
    double seeSquare = 0.5;
    double seeRing = 0.2;
};
Link chooseCasualLink(const BotBoard& board, const CasualEye& eye, const std::function<uint32_t()>& random32);

// Exposed for tests: a closed loop in the board, if any (the best one by the greedy rule).
Link findBestLoop(const BotBoard& board);

// How much clearing the cell helps the targets still open (the greedy policy's measure).
int targetGain(const BotBoard& board, int row, int col);
// The same summed over what a link clears: its pieces, or the whole colour for a loop.
int linkGain(const BotBoard& board, const Link& link);

}  // namespace autoplay
