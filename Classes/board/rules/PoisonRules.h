// Poison groups and spread candidates on plain cell records: the depth-first group search in the
// order left, right, below, above, and the neighbours a group may infect.
#pragma once

#include <vector>

namespace rules {

struct PoisonCell {
    int kind = 0;
    int colorId = 0;
    bool selected = false;
    bool bomb = false;
};

// Groups of touching poison pieces (colour id 17, not selected) in board order; each group lists
// its board indices in the order the search found them.
std::vector<std::vector<int>> poisonGroups(const std::vector<PoisonCell>& cells, int cols, int rows);

// Board indices a group may infect, without repeats, in the order its members are walked and
// their neighbours left, right, below, above: kind 1, not an anchor or poison, not a bomb.
// Members that are `selected` infect nothing.
std::vector<int> spreadCandidates(const std::vector<int>& group, const std::vector<PoisonCell>& cells,
                                  int cols, int rows);

// The four neighbours of a cell that exist, in the order left, right, below, above.
std::vector<int> orthogonalNeighbours(int index, int cols, int rows);

}  // namespace rules
