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
    bool stuck = false;  // the bot found no link or the board stopped answering
    int stars = 0;
    double score = 0;        // shown points (internal / 10)
    int movesLeftAtWin = 0;  // moves left when the last target was reached
    int reshuffles = 0;
    int moves = 0;            // links played
    int toolsUsed = 0;        // tools applied (no move spent)
    int lessonSteps = 0;      // steps made under a lesson cover (links, taps, tool buttons)
    bool lessonDone = false;  // a lesson cover was up and the bot got through it
};

// Before the first HeadlessGame of a bot process: its throwaway folders (the writable folder,
// the stage overrides) go to memory when /dev/shm is there and TMPDIR is not set. Every play
// writes the save record and the level progress, flushed to disk each time, and waiting for the
// disk was half the time of a play.
void keepScratchInMemory();
// The bot reads the board, never the pixels: frames of the running game skip drawing.
void stopDrawing();

// One play of `level` from its opening drop to its outcome; the five-moves offer is declined.
// With `toolStock` 0 or more the play starts with that many of each tool, as a player who has
// reached `level` (so the tools of the lessons before it are open), and uses a tool whenever its
// best use helps the open targets more than the move the policy would make; below 0 no tool is
// touched and the saved counts and progress are left as they are.
// With `lessons` the play is a first visit: the level's lesson (when it has one) is not done yet,
// so its cover comes up and the bot follows it as a player would (LessonGuide) before playing on;
// without `toolStock` it starts with a new player's three of each tool. Without `lessons` the
// lesson counts as done, as for a player coming back to the level, so that a play never depends
// on what the same worker played before.
PlayResult playOnce(scenario::HeadlessGame& game, int level, Policy policy, uint32_t seed, int toolStock = -1,
                    bool lessons = false);
// The moves of a board whose opening drop has started, until its outcome is decided; with `tools`
// the bot also uses the tools it holds, as playOnce does with a stock. A lesson cover on the board
// is followed first (LessonGuide), as a player would follow it.
void playBoard(scenario::HeadlessGame& game, Policy policy, const std::function<uint32_t()>& random32,
               bool tools, PlayResult& result);

struct LevelStats {
    int level = 0;
    int plays = 0, wins = 0, stuck = 0;
    double stars = 0, score = 0, movesLeftAtWin = 0, reshuffles = 0, toolsUsed = 0;
    int lessonsDone = 0;
    double seconds = 0;
    void add(const PlayResult& r);
};

// `tools`: the column of tools used per play is shown (the bot played with --tools); `lessons`:
// the column of plays that got through a lesson cover (--lessons).
void printHeader(std::ostream& out, bool tools = false, bool lessons = false);
void printStats(std::ostream& out, const LevelStats& s, bool tools = false, bool lessons = false);
// One line per play (level, play, seed, won, stuck, stars, score, moves left, reshuffles, links).
void printPlayHeader(std::ostream& out);
void printPlay(std::ostream& out, int level, int play, uint32_t seed, const PlayResult& r);

// The BotBoard the policies see, read from the running board.
bool snapshot(const scenario::HeadlessGame& game, BotBoard& out);

}  // namespace autoplay
