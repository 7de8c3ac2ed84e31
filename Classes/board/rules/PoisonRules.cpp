// Poison group search and spread candidates. Pieces touching only at a corner stay in separate
// groups; balloons and pieces being cleared are candidates like any other piece.
#include "board/rules/PoisonRules.h"

#include <algorithm>

#include "board/rules/Pieces.h"

namespace rules {

// Groups touching poison pieces and lists the cells each group can spread to. poisonGroups starts
// a fill at each unvisited poison piece in board order, and search extends it recursively. A
// resulting group is what spreadCandidates takes, together with the cells. Both walks get their
// steps and their order from orthogonalNeighbours, so changing that order changes the order of
// both results.
std::vector<int> orthogonalNeighbours(int index, int cols, int rows) {
    std::vector<int> out;
    int r = index / cols, c = index % cols;
    // The column tests stop a step from wrapping to another row: with 7 columns, index 7 is at the
    // left edge and index 6 is the far end of the row below.
    if (c > 0) out.push_back(index - 1);
    if (c + 1 < cols) out.push_back(index + 1);
    if (r > 0) out.push_back(index - cols);
    if (r + 1 < rows) out.push_back(index + cols);
    return out;
}

namespace {
void search(int from, const std::vector<PoisonCell>& cells, int cols, int rows, std::vector<char>& visited,
            std::vector<int>& group) {
    for (int n : orthogonalNeighbours(from, cols, rows)) {
        const PoisonCell& p = cells[n];
        if (!pieces::isPoison(p.colorId) || visited[n] || p.selected) continue;
        if (std::find(group.begin(), group.end(), n) != group.end()) continue;
        group.push_back(n);
        // Marked before the recursive call, so the search can't return to this piece. The marks
        // are shared by all groups of one pass, which keeps a piece in one group.
        visited[n] = 1;
        search(n, cells, cols, rows, visited, group);
    }
}
}  // namespace

std::vector<std::vector<int>> poisonGroups(const std::vector<PoisonCell>& cells, int cols, int rows) {
    std::vector<std::vector<int>> groups;
    // A list shorter than the board yields no groups, as the loop reads cells up to cols * rows -
    // 1. Extra cells are ignored.
    if (cols <= 0 || rows <= 0 || static_cast<int>(cells.size()) < cols * rows) return groups;
    std::vector<char> visited(cells.size(), 0);
    for (int i = 0; i < cols * rows; ++i) {
        if (!pieces::isPoison(cells[i].colorId) || visited[i] || cells[i].selected) continue;
        std::vector<int> group{i};
        visited[i] = 1;
        search(i, cells, cols, rows, visited, group);
        groups.push_back(std::move(group));
    }
    return groups;
}

std::vector<int> spreadCandidates(const std::vector<int>& group, const std::vector<PoisonCell>& cells,
                                  int cols, int rows) {
    std::vector<int> out;
    for (int m : group) {
        // The range test has to precede the read of cells[m].
        if (m < 0 || m >= cols * rows || cells[m].selected) continue;
        for (int n : orthogonalNeighbours(m, cols, rows)) {
            const PoisonCell& p = cells[n];
            if (!pieces::canLink(p.kind) || pieces::isAnchor(p.colorId) || pieces::isPoison(p.colorId) ||
                p.bomb)
                continue;
            // A cell touching two members is listed once, at the place where it was first met.
            if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
        }
    }
    return out;
}

}  // namespace rules
