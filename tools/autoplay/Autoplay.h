// Plays whole levels with a policy through the real touch path of a HeadlessGame, and sums the
// results per level (win rate, stars, score, moves left at a win, reshuffles, speed).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "BotPolicy.h"

namespace scenario {
class HeadlessGame;
}

namespace autoplay {

struct PlayResult {
    bool won = false;
    bool stuck = false;      // the bot found no link or the board stopped answering
    int stars = 0;
    double score = 0;        // shown points (internal / 10)
    int movesLeftAtWin = 0;  // moves left when the last target was reached
    int reshuffles = 0;
    int moves = 0;           // links played
};

// One play of `level` from its opening drop to its outcome; the five-moves offer is declined.
PlayResult playOnce(scenario::HeadlessGame& game, int level, Policy policy, uint32_t seed);
// The moves of a board whose opening drop has started, until its outcome is decided.
void playBoard(scenario::HeadlessGame& game, Policy policy, const std::function<uint32_t()>& random32,
               PlayResult& result);

struct LevelStats {
    int level = 0;
    int plays = 0, wins = 0, stuck = 0;
    double stars = 0, score = 0, movesLeftAtWin = 0, reshuffles = 0;
    double seconds = 0;
    void add(const PlayResult& r);
};

void printHeader(std::ostream& out);
void printStats(std::ostream& out, const LevelStats& s);

// The BotBoard the policies see, read from the running board.
bool snapshot(const scenario::HeadlessGame& game, BotBoard& out);

}  // namespace autoplay
