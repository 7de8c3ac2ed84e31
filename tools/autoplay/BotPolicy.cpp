// Move search of the autoplay bot. Paths are searched depth first with a fixed budget so that a
// decision costs about the same on every board.
#include "BotPolicy.h"

#include <algorithm>

#include "board/rules/Pieces.h"

namespace autoplay {

namespace {

// Offsets are (row, column) and have no diagonals. Scans try them in this order and keep the first
// of equal candidates, so reordering them can change which link is played.
constexpr int kDirs[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};

// Holds only a reference, so the board must outlive the Search and stay unchanged while it runs.
struct Search {
    const BotBoard& b;
    explicit Search(const BotBoard& board) : b(board) {}

    bool inside(int r, int c) const { return r >= 0 && c >= 0 && r < b.rows && c < b.cols; }
    bool linkable(int r, int c) const { return inside(r, c) && b.at(r, c).linkable; }
    // Only the second cell is checked for bounds and linkability; the first must already be a
    // linkable cell of the board.
    bool same(int r, int c, int r2, int c2) const {
        return linkable(r2, c2) && b.at(r, c).tint == b.at(r2, c2).tint;
    }

    int advance(int r, int c) const { return targetGain(b, r, c); }

    // The cells a link can start from: linkable, beside a partner of their colour.
    std::vector<std::pair<int, int>> linkStarts() const {
        std::vector<std::pair<int, int>> starts;
        for (int r = 0; r < b.rows; ++r)
            for (int c = 0; c < b.cols; ++c) {
                if (!linkable(r, c)) continue;
                for (const auto& d : kDirs)
                    if (same(r, c, r + d[0], c + d[1])) {
                        starts.push_back({r, c});
                        // One partner is enough. Going on would list the cell once per partner and
                        // make it likelier in the random draws.
                        break;
                    }
            }
        return starts;
    }

    // Longest-by-(advance, length) simple path from every start, within a budget of expansions.
    Link bestPath() {
        Link best;
        long bestKey = -1;
        // Shared by all starts, while `perStart` caps each one at 400 steps, so one big colour
        // group cannot use up the search: at least 15 starts get their full share (15 x 400 =
        // 6000).
        int budget = 6000;
        std::vector<char> used(b.cells.size(), 0);
        Link path;
        for (int r = 0; r < b.rows; ++r) {
            for (int c = 0; c < b.cols; ++c) {
                if (!linkable(r, c)) continue;
                int perStart = 400;
                path.assign(1, {r, c});
                used[r * b.cols + c] = 1;
                dfs(r, c, advance(r, c), used, path, best, bestKey, perStart, budget);
                used[r * b.cols + c] = 0;
                // Starts later in row order go untried once the budget is spent; the best path so
                // far stands.
                if (budget <= 0) return best;
            }
        }
        return best;
    }

    void dfs(int r, int c, int adv, std::vector<char>& used, Link& path, Link& best, long& bestKey,
             int& perStart, int& budget) {
        if (path.size() >= 2) {
            // Gain outranks length while paths stay under 1000 cells: 3 cells with gain 2 give
            // 2003 and beat 9 cells with gain 1, which give 1009.
            long key = static_cast<long>(adv) * 1000 + static_cast<long>(path.size());
            if (key > bestKey) {
                bestKey = key;
                best = path;
            }
        }
        for (const auto& d : kDirs) {
            int nr = r + d[0], nc = c + d[1];
            if (!same(r, c, nr, nc) || used[nr * b.cols + nc]) continue;
            // The return comes before the cell is marked, so each caller still undoes exactly its
            // own mark and push. A step refused by `perStart` is not charged to the shared budget.
            if (--perStart < 0 || --budget < 0) return;
            used[nr * b.cols + nc] = 1;
            path.push_back({nr, nc});
            dfs(nr, nc, adv + advance(nr, nc), used, path, best, bestKey, perStart, budget);
            path.pop_back();
            used[nr * b.cols + nc] = 0;
        }
    }

    // A cycle through the tint class of (r, c) found by depth-first search: the tree path from the
    // ancestor to the cell that sees it again, closed on the ancestor.
    bool cycleFrom(int r, int c, int pr, int pc, std::vector<int>& depth, Link& stack, Link& out) {
        // While a cell is on the stack, its depth is its index there, which lets a later cell cut
        // the cycle out of the stack. -1 means not visited yet.
        depth[r * b.cols + c] = static_cast<int>(stack.size());
        stack.push_back({r, c});
        for (const auto& d : kDirs) {
            int nr = r + d[0], nc = c + d[1];
            if (!same(r, c, nr, nc) || (nr == pr && nc == pc)) continue;
            int dn = depth[nr * b.cols + nc];
            if (dn >= 0) {
                // The smallest ring on the grid has 4 cells. With 5 cells on the stack and the
                // ancestor at index 1, 5 - 1 = 4 passes: cells 1 to 4 are copied and the ancestor
                // is added again, giving 5 entries.
                if (static_cast<int>(stack.size()) - dn >= 4) {
                    out.assign(stack.begin() + dn, stack.end());
                    out.push_back({nr, nc});
                    return true;
                }
                continue;
            }
            if (dn == -1 && cycleFrom(nr, nc, r, c, depth, stack, out)) return true;
        }
        stack.pop_back();
        depth[r * b.cols + c] = -2;  // finished: no cycle through here from this tree
        return false;
    }
};

}  // namespace

// Each open target adds at most 1, however much of it remains, and one cell can serve several: an
// iced piece below an anchor, with its own colour wanted too, scores 3 when all three targets are
// open.
int targetGain(const BotBoard& b, int r, int c) {
    int v = 0;
    const BotCell& cell = b.at(r, c);
    for (const BotTarget& t : b.targets) {
        if (t.remaining <= 0) continue;
        if (pieces::isIceTarget(t.type)) v += cell.onIce ? 1 : 0;
        else if (pieces::isAnchor(t.id)) v += cell.belowAnchor ? 1 : 0;
        else if (t.id == cell.colorId) v += 1;
    }
    return v;
}

int linkGain(const BotBoard& b, const Link& link) {
    if (link.empty()) return 0;
    int gain = 0;
    // Four cells plus the repeated first one make 5 entries, so a 2 x 2 square is the shortest
    // loop.
    const bool loop = link.size() >= 5 && link.front() == link.back();
    if (loop) {
        const uint32_t tint = b.at(link[0].first, link[0].second).tint;
        // Scanning the board rather than the link counts each piece once, including the loop's
        // repeated cell and same-coloured pieces away from the loop.
        for (int r = 0; r < b.rows; ++r)
            for (int c = 0; c < b.cols; ++c)
                if (b.at(r, c).linkable && b.at(r, c).tint == tint) gain += targetGain(b, r, c);
        return gain;
    }
    for (auto [r, c] : link) gain += targetGain(b, r, c);
    return gain;
}

// Names must match exactly, in lower case; on false `out` keeps its old value.
bool parsePolicy(const std::string& name, Policy& out) {
    if (name == "random") out = Policy::Random;
    else if (name == "greedy") out = Policy::Greedy;
    else if (name == "casual") out = Policy::Casual;
    else return false;
    return true;
}

const char* policyName(Policy policy) {
    switch (policy) {
        case Policy::Random:
            return "random";
        case Policy::Greedy:
            return "greedy";
        case Policy::Casual:
            return "casual";
    }
    return "greedy";
}

Link findBestLoop(const BotBoard& board) {
    Search s(board);
    Link best;
    long bestKey = -1;
    std::vector<int> depth(board.cells.size(), -1);
    for (int r = 0; r < board.rows; ++r) {
        for (int c = 0; c < board.cols; ++c) {
            if (!s.linkable(r, c) || depth[r * board.cols + c] != -1) continue;
            Link stack, loop;
            if (!s.cycleFrom(r, c, -1, -1, depth, stack, loop)) continue;
            // A loop clears its whole colour: score by what that colour gives.
            uint32_t tint = board.at(r, c).tint;
            long adv = 0, count = 0;
            for (int rr = 0; rr < board.rows; ++rr)
                for (int cc = 0; cc < board.cols; ++cc)
                    if (s.linkable(rr, cc) && board.at(rr, cc).tint == tint) {
                        ++count;
                        adv += s.advance(rr, cc);
                    }
            // Same scale as for paths, but over the whole colour: 7 pieces with gain 3 give 3007
            // and beat 12 pieces with gain 2, which give 2012.
            long key = adv * 1000 + count;
            if (key > bestKey) {
                bestKey = key;
                best = loop;
            }
        }
    }
    return best;
}

namespace {

// A chance `p` drawn from the bot's random source.
bool chance(const std::function<uint32_t()>& random32, double p) {
    // The draw is 0 to 999999, so p = 0.65 holds for values below 650000; 0 never holds and 1
    // always does.
    return static_cast<double>(random32() % 1000000u) < p * 1000000.0;
}

}  // namespace

Link chooseCasualLink(const BotBoard& board, const CasualEye& eye,
                      const std::function<uint32_t()>& random32) {
    Search s(board);
    const std::vector<std::pair<int, int>> starts = s.linkStarts();
    if (starts.empty()) return {};

    Link best;
    long bestKey = -1;
    std::vector<char> used(board.cells.size(), 0);
    // At least one glance is made even when `glances` is 0 or less. Starts are drawn with
    // replacement, so the same piece may be looked at twice.
    for (int g = 0; g < std::max(1, eye.glances); ++g) {
        Link path{starts[random32() % starts.size()]};
        std::fill(used.begin(), used.end(), 0);
        used[path[0].first * board.cols + path[0].second] = 1;
        while (static_cast<int>(path.size()) < eye.longestLink) {
            auto [r, c] = path.back();
            std::vector<std::pair<int, int>> next, helping;
            for (const auto& d : kDirs) {
                int nr = r + d[0], nc = c + d[1];
                if (!s.same(r, c, nr, nc) || used[nr * board.cols + nc]) continue;
                next.push_back({nr, nc});
                if (s.advance(nr, nc) > 0) helping.push_back({nr, nc});
            }
            // The first partner is always seen; every further piece only sometimes.
            if (next.empty() || (path.size() >= 2 && !chance(random32, eye.followOn))) break;
            const auto& from = helping.empty() ? next : helping;
            auto pick = from[random32() % from.size()];
            used[pick.first * board.cols + pick.second] = 1;
            path.push_back(pick);
        }
        // Every start has a partner, so this happens only when `longestLink` is below 2.
        if (path.size() < 2) continue;
        long key = static_cast<long>(linkGain(board, path)) * 1000 + static_cast<long>(path.size());
        if (key > bestKey) {
            bestKey = key;
            best = path;
        }
    }
    Link loop = findBestLoop(board);
    // A number is drawn only when a loop exists. On equal gain the loop wins, and an empty `best`
    // counts as 0, so a loop that is seen is then always played.
    if (!loop.empty() && chance(random32, loop.size() == 5 ? eye.seeSquare : eye.seeRing) &&
        linkGain(board, loop) >= linkGain(board, best))
        return loop;
    return best;
}

Link chooseLink(const BotBoard& board, Policy policy, const std::function<uint32_t()>& random32) {
    Search s(board);
    // The searches index `cells` without checking, so a snapshot with too few cells must be turned
    // away here.
    if (board.rows <= 0 || board.cols <= 0 || board.cells.size() < size_t(board.rows * board.cols)) return {};
    if (policy == Policy::Casual) return chooseCasualLink(board, CasualEye{}, random32);
    if (policy == Policy::Greedy) {
        Link loop = findBestLoop(board);
        // Any loop is taken before open paths are searched, even if a path would gain more. This
        // policy draws no random numbers, so equal boards give equal moves.
        if (!loop.empty()) return loop;
        return s.bestPath();
    }
    // Random: a random start that has a partner, then a random walk that may stop at each step.
    const std::vector<std::pair<int, int>> starts = s.linkStarts();
    if (starts.empty()) return {};
    Link path{starts[random32() % starts.size()]};
    std::vector<char> used(board.cells.size(), 0);
    used[path[0].first * board.cols + path[0].second] = 1;
    while (true) {
        auto [r, c] = path.back();
        std::vector<std::pair<int, int>> next;
        for (const auto& d : kDirs) {
            int nr = r + d[0], nc = c + d[1];
            if (s.same(r, c, nr, nc) && !used[nr * board.cols + nc]) next.push_back({nr, nc});
        }
        // From the second piece on, the walk stops with a chance of about 1 in 3, so it gets to 4
        // pieces about 4 times in 9 if neighbours remain.
        if (next.empty() || (path.size() >= 2 && random32() % 3 == 0)) break;
        auto pick = next[random32() % next.size()];
        used[pick.first * board.cols + pick.second] = 1;
        path.push_back(pick);
    }
    if (path.size() < 2) return {};  // the walk got stuck on its first step; cannot happen
    return path;
}

}  // namespace autoplay
