// Fuzzes the board's rules without a node: the stage bytes go through the stage reader into plain
// cell records, and a few moves chosen from the input are played with the pure rules the board and
// the autoplay bot share (spawn, links and loops from the bot's move search, loop enclosure, clearing
// with balloons, poison and ice, targets, poison spread, gravity with holes and slopes, refill with
// anchors and seed rules, anchors leaving at the bottom, bombs, the pair test and the reshuffle).
// Every rule's answer is checked against what the board relies on; a violation traps.
//
// The moves come from the input's last bytes, read backwards: the reader ignores whatever follows
// the grid, so bytes appended to a stage file change the moves and not the level.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "BotPolicy.h"
#include "board/LevelConfig.h"
#include "board/SpawnRules.h"
#include "board/rules/GravityScan.h"
#include "board/rules/LoopEnclosure.h"
#include "board/rules/PairTest.h"
#include "board/rules/Pieces.h"
#include "board/rules/PlatformRandom.h"
#include "board/rules/PoisonRules.h"
#include "board/rules/Slopes.h"
#include "board/rules/TargetRules.h"
#include "board/rules/ToolRules.h"
#include "engine/base/Log.h"

namespace {

// The largest board the game builds (GlimPlayingScene2::kMaxSide); larger ones are built empty.
constexpr int kMaxSide = 8;
constexpr int kMaxMoves = 6;
// Fewer than the board's own caps (1,000 shuffles, 100 passes): each attempt runs the same rules,
// and a board without a pair would otherwise spend most of the time in its reshuffle.
constexpr int kMaxShuffles = 20;
constexpr int kMaxPasses = 20;
constexpr int kIceDurability = 3;

// A rule's answer the board relies on; anything else stops the run at the faulty step.
void require(bool holds) {
    if (!holds) __builtin_trap();
}

struct Piece {
    int kind = 0;
    int colorId = 0;
    bool selected = false;  // cleared this move, or a gap nothing could refill
    bool bomb = false;
    bool shuffled = false;
    bool dropped = false;
};

// The input's bytes from the end backwards, round and round; 0 for an empty input.
class MoveBytes {
public:
    MoveBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t next() { return m_size == 0 ? 0 : m_data[m_size - 1 - (m_taken++ % m_size)]; }
    uint32_t next32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | next();
        return v;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_taken = 0;
};

class Board {
public:
    Board(LevelConfig config, uint32_t seed) : m_config(std::move(config)), m_colours(seed) {
        m_cols = m_config.columns;
        m_rows = m_config.rows;
        if (m_cols < 0 || m_rows < 0 || m_cols > kMaxSide || m_rows > kMaxSide) m_cols = m_rows = 0;
        const int n = m_cols * m_rows;
        m_cells.resize(static_cast<size_t>(n));
        m_ice.assign(static_cast<size_t>(n), 0);
        m_pinned.assign(static_cast<size_t>(n), false);
        for (int r = 0; r < m_rows; ++r) {
            for (int c = 0; c < m_cols; ++c) {
                const int code = m_config.getCell(r, c);
                const int i = r * m_cols + c;
                // The opening board never draws an anchor.
                m_cells[i] = pieceOf(spawn::getFinalType(code, m_config.jellyProbabilities, false, draw()));
                m_pinned[i] = pieces::isPinnedCell(code);
                if (pieces::isIcedCell(code)) m_ice[i] = kIceDurability;
            }
        }
        m_progress.assign(m_config.targets.size(), 0);
        m_steps = m_config.moves;
        for (const SeedConfig& s : m_config.seeds) m_seedFloor.push_back(std::min(0, s.getSeedCount()));
        m_groups = poisonGroups();
        checkBoard();
    }

    int size() const { return m_cols * m_rows; }
    int steps() const { return m_steps; }

    // One link, chosen by the bot's move search on the board as the bot would see it.
    void playLink(autoplay::Policy policy, MoveBytes& bytes) {
        autoplay::BotBoard view = botView();
        autoplay::Link link = autoplay::chooseLink(view, policy, [&bytes] { return bytes.next32(); });
        if (link.size() < 2) return;
        checkLink(view, link);
        std::vector<rules::Cell> chain;
        for (auto [r, c] : link) chain.push_back({r, c});
        const bool loop = std::find(chain.begin(), chain.end() - 1, chain.back()) != chain.end() - 1;
        std::vector<int> indices;
        for (const rules::Cell& cell : chain) indices.push_back(cell.row * m_cols + cell.col);
        if (loop) markEnclosedBombs(chain);
        --m_steps;
        clear(indices, loop);
        settle();
    }

    // The hammer on the cell a byte names: one piece goes and no move is spent.
    void playHammer(uint8_t at) {
        if (size() == 0) return;
        const int i = at % size();
        const Piece& p = m_cells[i];
        if (!rules::isToolTarget(rules::Tool::Hammer, p.kind, p.selected, p.colorId)) return;
        m_cells[i].selected = true;
        advanceTargets(i);
        settle();
    }

private:
    spawn::Draw draw() {
        return [this](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_colours); };
    }

    static Piece pieceOf(int type) {
        Piece p;
        p.kind = pieces::kindOf(type);
        p.colorId = pieces::colourOf(type);
        return p;
    }

    bool inside(int r, int c) const { return r >= 0 && c >= 0 && r < m_rows && c < m_cols; }
    bool linkable(const Piece& p) const {
        return pieces::isLinkablePiece(p.kind, p.colorId) && !p.selected && p.colorId != pieces::kEmpty;
    }

    autoplay::BotBoard botView() const {
        autoplay::BotBoard b;
        b.rows = m_rows;
        b.cols = m_cols;
        b.cells.resize(m_cells.size());
        for (int c = 0; c < m_cols; ++c) {
            bool anchorAbove = false;
            for (int r = m_rows - 1; r >= 0; --r) {
                const int i = r * m_cols + c;
                const Piece& p = m_cells[i];
                autoplay::BotCell& cell = b.cells[i];
                cell.linkable = linkable(p);
                cell.tint = static_cast<uint32_t>(p.colorId);
                cell.colorId = p.colorId;
                cell.onIce = m_ice[i] > 0;
                cell.belowAnchor = anchorAbove;
                cell.kind = p.kind;
                cell.selected = p.selected;
                if (pieces::isAnchor(p.colorId)) anchorAbove = true;
            }
        }
        for (size_t t = 0; t < m_config.targets.size(); ++t) {
            const TargetConfig& target = m_config.targets[t];
            b.targets.push_back(
                {target.getTargetType(), target.getTargetId(), target.getTargetValue() - m_progress[t]});
        }
        return b;
    }

    // A link the bot plays is one the board accepts: linkable pieces of one tint, each beside the
    // one before, none twice but the last entry of a loop.
    void checkLink(const autoplay::BotBoard& view, const autoplay::Link& link) const {
        for (size_t k = 0; k < link.size(); ++k) {
            auto [r, c] = link[k];
            require(inside(r, c));
            require(view.at(r, c).linkable);
            require(view.at(r, c).tint == view.at(link[0].first, link[0].second).tint);
            if (k > 0) {
                auto [pr, pc] = link[k - 1];
                require(std::abs(pr - r) + std::abs(pc - c) == 1);
            }
            for (size_t j = 0; j < k; ++j) require(link[j] != link[k] || k + 1 == link.size());
        }
    }

    void markEnclosedBombs(const std::vector<rules::Cell>& chain) {
        const std::vector<int> cycle = rules::loopCycle(chain);
        require(cycle.size() >= 4 && cycle.size() < chain.size());
        for (int k : cycle) require(k >= 0 && k < static_cast<int>(chain.size()));
        for (const rules::Cell& cell : rules::enclosedCells(chain, m_rows, m_cols)) {
            require(inside(cell.row, cell.col));
            for (int k : cycle) require(!(chain[static_cast<size_t>(k)] == cell));
            Piece& p = m_cells[cell.row * m_cols + cell.col];
            if (pieces::canLink(p.kind)) p.bomb = true;
        }
    }

    std::vector<int> neighbours(int i) const {
        std::vector<int> out = rules::orthogonalNeighbours(i, m_cols, m_rows);
        for (int n : out) require(n >= 0 && n < size());
        return out;
    }

    // What a cleared piece counts for: the ice under it and every target it advances.
    void advanceTargets(int i) {
        bool iceBroken = false;
        if (m_ice[i] > 0) {
            --m_ice[i];
            iceBroken = m_ice[i] == 0;
        }
        for (size_t t = 0; t < m_config.targets.size(); ++t) {
            const TargetConfig& target = m_config.targets[t];
            if (rules::advancesTarget(target.getTargetType(), target.getTargetId(), m_cells[i].colorId,
                                      iceBroken))
                ++m_progress[t];
        }
    }

    // Takes a cleared neighbour out of its poison group, which then spreads no more this move.
    void touchGroups(int i) {
        for (auto& group : m_groups)
            if (std::find(group.begin(), group.end(), i) != group.end()) group.clear();
    }

    void clear(const std::vector<int>& link, bool loop) {
        std::vector<int> cleared;
        if (loop) {
            const int colour = m_cells[link.front()].colorId;
            for (int i = 0; i < size(); ++i) {
                const Piece& p = m_cells[i];
                if (p.colorId != colour || p.bomb || !pieces::canLink(p.kind) || p.colorId == pieces::kEmpty)
                    continue;
                cleared.push_back(i);
            }
        } else {
            for (int i : link) {
                if (m_cells[i].bomb) continue;
                cleared.push_back(i);
            }
        }
        for (int i : cleared) {
            if (m_cells[i].selected) continue;  // a loop's closing entry names its first cell again
            m_cells[i].selected = true;
            for (int n : neighbours(i)) {
                Piece& q = m_cells[n];
                // As on the board: any cell of the balloon's colour, and poison pieces.
                if (pieces::isBalloon(q.colorId) ||
                    (pieces::canLink(q.kind) && pieces::isPoison(q.colorId))) {
                    q.selected = true;
                    touchGroups(n);
                }
            }
            advanceTargets(i);
        }
        spreadPoison();
    }

    void spreadPoison() {
        std::vector<rules::PoisonCell> cells(m_cells.size());
        for (size_t i = 0; i < m_cells.size(); ++i)
            cells[i] = {m_cells[i].kind, m_cells[i].colorId, m_cells[i].selected, m_cells[i].bomb};
        for (const auto& group : m_groups) {
            if (group.empty()) continue;
            std::vector<int> candidates = rules::spreadCandidates(group, cells, m_cols, m_rows);
            if (candidates.empty()) continue;
            for (int v : candidates) {
                require(v >= 0 && v < size());
                require(pieces::canLink(cells[v].kind) && !pieces::isPoison(cells[v].colorId) &&
                        !pieces::isAnchor(cells[v].colorId) && !cells[v].bomb);
            }
            const int victim = candidates[rules::platformRandom32() % candidates.size()];
            m_cells[victim] = pieceOf(pieces::kPoisonType);
            cells[victim] = {m_cells[victim].kind, m_cells[victim].colorId, false, false};
        }
    }

    std::vector<std::vector<int>> poisonGroups() const {
        std::vector<rules::PoisonCell> cells(m_cells.size());
        for (size_t i = 0; i < m_cells.size(); ++i)
            cells[i] = {m_cells[i].kind, m_cells[i].colorId, m_cells[i].selected, m_cells[i].bomb};
        std::vector<std::vector<int>> groups = rules::poisonGroups(cells, m_cols, m_rows);
        std::vector<char> seen(m_cells.size(), 0);
        for (const auto& group : groups) {
            require(!group.empty());
            for (int i : group) {
                require(i >= 0 && i < size());
                require(pieces::isPoison(cells[i].colorId) && !cells[i].selected);
                require(!seen[i]);  // no piece in two groups
                seen[i] = 1;
            }
        }
        return groups;
    }

    bool canFall(int i) const {
        const Piece& p = m_cells[i];
        return rules::canMove(p.kind, p.selected, pieces::isBalloon(p.colorId));
    }

    bool hasSlopeGap() const {
        for (int c = 0; c < m_cols; ++c)
            for (int r = 0; r + 1 < m_rows; ++r) {
                if (!m_cells[r * m_cols + c].selected) continue;
                if (c > 0 && rules::feedsGapOnItsRight(m_cells[r * m_cols + c - 1].kind) &&
                    canFall((r + 1) * m_cols + c - 1))
                    return true;
                if (c < m_cols - 1 && rules::feedsGapOnItsLeft(m_cells[r * m_cols + c + 1].kind) &&
                    canFall((r + 1) * m_cols + c + 1))
                    return true;
            }
        return false;
    }

    // One gravity pass and the refill.
    void removeSelected() {
        const int n = size();
        if (n == 0) return;
        std::vector<rules::GravityCell> cells(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const Piece& p = m_cells[i];
            cells[i] = {p.kind, p.selected, pieces::isBalloon(p.colorId), p.dropped, i};
        }
        const rules::GravityResult pass = rules::gravityScan(cells, m_cols, m_rows);

        // The scan only moves pieces: every handle once, and outside cells, holes and slopes
        // where the level put them.
        std::vector<char> seen(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i) {
            const int id = cells[i].id;
            require(id >= 0 && id < n && !seen[id]);
            seen[id] = 1;
            if (!rules::canMove(m_cells[id].kind, false, false) ||
                !rules::canMove(m_cells[i].kind, false, false))
                require(id == i);
        }
        for (const rules::GravityMove& m : pass.moves) {
            require(m.id >= 0 && m.id < n);
            require(inside(m.fromRow, m.fromCol) && inside(m.viaRow, m.viaCol) && inside(m.toRow, m.toCol));
            if (m.type == rules::GravityMove::Fall) require(m.toCol == m.fromCol && m.toRow < m.fromRow);
        }
        for (int c = 0; c < rules::kMaxColumns; ++c)
            require(pass.gapsAtTop[c] >= 0 && pass.gapsAtTop[c] <= m_rows && pass.penetrableCount[c] >= 0);

        std::vector<Piece> before = m_cells;
        for (int i = 0; i < n; ++i) {
            m_cells[i] = before[cells[i].id];
            m_cells[i].dropped = cells[i].dropped;
        }

        int anchors = 0;
        for (const Piece& p : m_cells)
            if (pieces::isAnchor(p.colorId) && !p.selected) ++anchors;
        m_canDropAnchor = spawn::anchorAllowance(m_canDropAnchor, m_config.targets, anchors);

        std::vector<char> refilled(static_cast<size_t>(n), 0);
        const int movesUsed = m_config.moves - m_steps;
        for (int index : pass.refillCells) {
            require(index >= 0 && index < n && !refilled[index]);
            require(m_cells[index].selected && rules::canMove(m_cells[index].kind, false, false));
            refilled[index] = 1;
            int code = spawn::getFinalType(pieces::kRandomCell, m_config.jellyProbabilities, m_canDropAnchor,
                                           draw());
            if (code == pieces::kAnchorType)
                m_canDropAnchor = spawn::anchorAllowance(m_canDropAnchor, m_config.targets, ++anchors);
            if (spawn::takeSeedAnchor(m_config.seeds, movesUsed)) code = pieces::kAnchorType;
            m_cells[index] = pieceOf(code);
        }
        // Gaps nothing could fill stay gaps: colourless and out of the next shuffle.
        for (Piece& p : m_cells) {
            p.dropped = false;
            if (!p.selected) continue;
            p.colorId = pieces::kEmpty;
            p.shuffled = true;
        }
    }

    // The post-move check: passes until no slope gap, anchor or bomb is left to act, then the
    // deadlock test with its reshuffle.
    void settle() {
        removeSelected();
        for (int pass = 0; pass < kMaxPasses; ++pass) {
            checkBoard();
            if (hasSlopeGap()) {
                removeSelected();
                continue;
            }
            int acted = 0;
            for (int i = 0; i < size(); ++i) {
                Piece& p = m_cells[i];
                if (pieces::isAnchor(p.colorId) && i < m_cols && !p.selected) {
                    p.selected = true;
                    ++acted;
                    for (size_t t = 0; t < m_config.targets.size(); ++t)
                        if (rules::anchorLeavingAdvances(m_config.targets[t].getTargetType(),
                                                         m_config.targets[t].getTargetId()))
                            ++m_progress[t];
                } else if (p.bomb && !p.selected) {
                    blast(i);
                    ++acted;
                }
            }
            if (acted == 0) break;
            removeSelected();
        }
        reshuffle();
        m_groups = poisonGroups();
        checkBoard();
    }

    void blast(int i) {
        m_cells[i].selected = true;
        advanceTargets(i);
        const int r = i / m_cols, c = i % m_cols;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                if ((dr == 0 && dc == 0) || !inside(r + dr, c + dc)) continue;
                const int j = (r + dr) * m_cols + c + dc;
                Piece& n = m_cells[j];
                if (!pieces::canLink(n.kind) || n.bomb || n.selected) continue;
                n.selected = true;
                advanceTargets(j);
            }
    }

    void reshuffle() {
        const int n = size();
        for (int attempt = 0; n > 0 && attempt <= kMaxShuffles; ++attempt) {
            std::vector<rules::PairPiece> cells(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) cells[i] = {m_cells[i].kind, m_cells[i].colorId, m_cells[i].selected};
            const int pair = rules::findPair(cells, m_cols, m_rows);
            if (pair >= 0) {
                // A piece that pairs with its right or upper neighbour.
                const rules::PairPiece& p = cells[pair];
                require(pair < n && pieces::canLink(p.kind) && !p.selected &&
                        !pieces::isUnlinkableColour(p.colorId));
                const bool right = pair % m_cols + 1 < m_cols && cells[pair + 1].colorId == p.colorId;
                const bool up = pair + m_cols < n && cells[pair + m_cols].colorId == p.colorId;
                require(right || up);
                return;
            }
            for (int i = 0; i < n; ++i) m_cells[i].shuffled = m_pinned[i];
            const std::vector<Piece> before = m_cells;
            rules::shuffleAttempt(
                m_cells,
                [](const Piece& p) {
                    return pieces::isShuffleKind(p.kind) && !p.shuffled && !pieces::isPoison(p.colorId) &&
                           !pieces::isBalloon(p.colorId);
                },
                [](Piece& p) { p.shuffled = true; }, rules::platformRandom32);
            // A shuffle exchanges pieces: pinned cells, holes, slopes and the outside keep theirs,
            // and the colours on the board stay the same.
            std::vector<int> was, now;
            for (int i = 0; i < n; ++i) {
                if (m_pinned[i] || !pieces::isShuffleKind(before[i].kind))
                    require(m_cells[i].kind == before[i].kind && m_cells[i].colorId == before[i].colorId);
                was.push_back(before[i].kind * 1000 + before[i].colorId);
                now.push_back(m_cells[i].kind * 1000 + m_cells[i].colorId);
            }
            std::sort(was.begin(), was.end());
            std::sort(now.begin(), now.end());
            require(was == now);
        }
    }

    // What holds after every step: the board keeps its size, and no count goes below zero.
    void checkBoard() const {
        require(m_cols >= 0 && m_rows >= 0 && m_cols <= kMaxSide && m_rows <= kMaxSide);
        require(m_cells.size() == static_cast<size_t>(m_cols * m_rows));
        require(m_ice.size() == m_cells.size() && m_pinned.size() == m_cells.size());
        for (int d : m_ice) require(d >= 0 && d <= kIceDurability);
        for (int p : m_progress) require(p >= 0);
        require(m_steps >= 0 || m_config.moves < 0);
        require(m_seedFloor.size() == m_config.seeds.size());
        for (size_t s = 0; s < m_config.seeds.size(); ++s)
            require(m_config.seeds[s].getSeedCount() >= m_seedFloor[s]);
        for (const Piece& p : m_cells) require(!p.dropped);
    }

    LevelConfig m_config;
    std::mt19937 m_colours;
    int m_cols = 0, m_rows = 0;
    std::vector<Piece> m_cells;  // index row x cols + col, row 0 at the bottom
    std::vector<int> m_ice;      // durability left on each cell, 0 where there is none
    std::vector<bool> m_pinned;
    std::vector<int> m_progress;
    std::vector<int> m_seedFloor;  // a seed count never drops below this (nor below its start)
    std::vector<std::vector<int>> m_groups;
    int m_steps = 0;
    bool m_canDropAnchor = true;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gx::setLogEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LevelConfig config;
    config.initFromData(std::vector<uint8_t>(data, data + size));
    // Both random sources are seeded from the input, so that a saved input replays exactly.
    rules::seedPlatformRandom(static_cast<uint32_t>(size));
    Board board(std::move(config), static_cast<uint32_t>(size));
    MoveBytes bytes(data, size);
    for (int move = 0; move < kMaxMoves && board.steps() > 0; ++move) {
        const uint8_t choice = bytes.next();
        if (choice % 8 == 7) {
            board.playHammer(bytes.next());
        } else {
            board.playLink(choice % 2 ? autoplay::Policy::Greedy : autoplay::Policy::Random, bytes);
        }
    }
    return 0;
}
