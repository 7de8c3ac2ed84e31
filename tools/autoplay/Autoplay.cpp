// The bot's play loop. Every move is a real touch sequence through the event dispatcher; time
// moves on in the game's own frames, so a play costs what the timed sequences of a move cost.
#include "Autoplay.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>

#include "LessonGuide.h"
#include "ToolPolicy.h"
#include "board/BoardSnapshot.h"
#include "board/GlimPlayingScene2.h"
#include "board/GlimTopLayer.h"
#include "board/rules/LessonRules.h"
#include "board/rules/ToolRules.h"
#include "engine/scene/Director.h"
#include "hosts/headless/HeadlessGame.h"
#include "progress/GameDataSaver.h"
#include "progress/ToolCounts.h"

namespace autoplay {

bool snapshot(const scenario::HeadlessGame& game, BotBoard& out) {
    GlimPlayingScene2* b = game.board();
    if (!b) return false;
    const BoardSnapshot snap = snapshotBoard(*b);
    if (static_cast<int>(snap.cells.size()) != snap.rows * snap.cols) return false;
    out.rows = snap.rows;
    out.cols = snap.cols;
    out.cells.assign(snap.cells.size(), {});
    for (size_t i = 0; i < snap.cells.size(); ++i) {
        BotCell& c = out.cells[i];
        c.linkable = snap.cells[i].linkable;
        c.tint = snap.cells[i].tint;
        c.colorId = snap.cells[i].colorId;
        c.onIce = snap.cells[i].ice > 0;
        c.kind = pieces::kindOf(snap.cells[i].type);
        c.selected = snap.cells[i].selected;
    }
    for (int c = 0; c < out.cols; ++c) {
        bool anchorAbove = false;
        for (int r = out.rows - 1; r >= 0; --r) {
            BotCell& cell = out.cells[r * out.cols + c];
            cell.belowAnchor = anchorAbove;
            anchorAbove = anchorAbove || pieces::isAnchor(cell.colorId);
        }
    }
    out.targets.clear();
    for (const BoardSnapshot::Target& t : snap.targets)
        out.targets.push_back({t.type, t.id, t.value - t.progress});
    return true;
}

void keepScratchInMemory() {
    if (!std::getenv("TMPDIR") && ::access("/dev/shm", W_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 0);
}

void stopDrawing() { gx::Director::getInstance().setFrameDrawing(false); }

namespace {

// Every lesson ends within four steps when followed; more means the bot is going round in circles.
constexpr int kMaxLessonSteps = 20;
// What a first start gives of each tool.
constexpr int kNewPlayerTools = 3;

// The tools the bar lets the bot use now: some left, not locked.
std::array<bool, 4> availableTools(const scenario::HeadlessGame& game) {
    std::array<bool, 4> available{};
    GlimPlayingScene2* b = game.board();
    if (!b) return available;
    const BoardSnapshot snap = snapshotBoard(*b);
    if (!snap.hasToolBar) return available;
    for (int i = 0; i < rules::kToolCount; ++i)
        available[static_cast<size_t>(i)] = !snap.tools[static_cast<size_t>(i)].locked &&
                                            toolcounts::get(*GameDataSaver::getInstance(), i) > 0;
    return available;
}

// Taps the tool's button, then its target; true when a tool was spent.
bool useTool(scenario::HeadlessGame& game, const ToolUse& use, std::string& error) {
    GameDataSaver* saver = GameDataSaver::getInstance();
    const int before = toolcounts::get(*saver, use.tool);
    if (!game.press(std::string("tool.") + rules::kTools[static_cast<size_t>(use.tool)].name, error))
        return false;
    if (!game.tap(use.row, use.col, error)) return false;
    return toolcounts::get(*saver, use.tool) < before;
}

}  // namespace

PlayResult playOnce(scenario::HeadlessGame& game, int level, Policy policy, uint32_t seed, int toolStock,
                    bool lessons) {
    PlayResult result;
    std::string error;
    const bool tools = toolStock >= 0;
    GameDataSaver* saver = GameDataSaver::getInstance();
    if (tools) {
        for (int i = 0; i < rules::kToolCount; ++i) toolcounts::set(*saver, i, toolStock);
        game.reachLevel(level);
    } else if (lessons) {
        // A tool lesson spends its tool: each first visit starts with a new player's stock, so that
        // it does not depend on the lessons its worker followed before.
        for (int i = 0; i < rules::kToolCount; ++i) toolcounts::set(*saver, i, kNewPlayerTools);
    }
    // Through the game's own call, so that a recording of the play holds it too.
    if (rules::lessonForLevel(level)) game.setLessonsDone(!lessons, level);
    game.seed(seed);
    std::mt19937 choice(seed ^ 0x9e3779b9u);
    std::function<uint32_t()> random32 = [&choice] { return static_cast<uint32_t>(choice()); };
    if (!game.openLevel(level, error) || !game.start(error)) {
        result.stuck = true;
        return result;
    }
    playBoard(game, policy, random32, tools, result);
    return result;
}

void playBoard(scenario::HeadlessGame& game, Policy policy, const std::function<uint32_t()>& random32,
               bool tools, PlayResult& result) {
    std::string error;
    game.waitUntilTouchable(30);
    int idle = 0;
    while (true) {
        GlimPlayingScene2* b = game.board();
        if (!b || b->outcome != GlimPlayingScene2::MoveOutcome::Playing) break;
        if (b->levelPassed || !game.boardTakesTouches()) {
            if (!game.waitUntilTouchable(60)) {
                result.stuck = true;
                break;
            }
            continue;
        }
        if (b->coverLayer) {
            // A lesson: only what its hole shows can be done.
            bool linked = false;
            const LessonStep step = followLesson(game, linked, error);
            if (step == LessonStep::Stuck || ++result.lessonSteps > kMaxLessonSteps) {
                result.stuck = true;
                break;
            }
            if (linked) ++result.moves;
            b = game.board();
            result.lessonDone = b && !b->coverLayer;
            continue;
        }
        BotBoard board;
        if (!snapshot(game, board)) {
            result.stuck = true;
            break;
        }
        Link link = chooseLink(board, policy, random32);
        // A casual player leaves the tools alone.
        if (tools && policy != Policy::Casual) {
            const ToolUse use = chooseToolUse(board, availableTools(game));
            if (use.tool >= 0 && use.gain > linkGain(board, link)) {
                if (useTool(game, use, error)) {
                    ++result.toolsUsed;
                    idle = 0;
                    continue;
                }
                game.waitUntilSettled(2);  // the target moved on: think again
                if (++idle > 20) {
                    result.stuck = true;
                    break;
                }
                continue;
            }
        }
        if (link.empty()) {
            result.stuck = true;
            break;
        }
        int before = b->step;
        if (!game.link(link, error)) {
            result.stuck = true;
            break;
        }
        b = game.board();
        if (b && b->step == before && !b->levelPassed &&
            b->outcome == GlimPlayingScene2::MoveOutcome::Playing) {
            // The touch met a piece still on its way: let the board settle and choose again.
            if (++idle > 20) {
                result.stuck = true;
                break;
            }
            game.waitUntilSettled(2);
            continue;
        }
        idle = 0;
        ++result.moves;
    }
    GlimPlayingScene2* b = game.board();
    if (b) {
        result.won = b->outcome == GlimPlayingScene2::MoveOutcome::Won;
        result.stars = result.won ? GlimTopLayer::m_star : 0;
        result.score = GlimTopLayer::m_total / 10.0;
        result.movesLeftAtWin = result.won ? std::max(0, b->movesLeftAtPass) : 0;
        result.reshuffles = b->reshuffles;
    }
}

void LevelStats::add(const PlayResult& r) {
    ++plays;
    wins += r.won ? 1 : 0;
    stuck += r.stuck ? 1 : 0;
    stars += r.stars;
    score += r.score;
    movesLeftAtWin += r.won ? r.movesLeftAtWin : 0;
    reshuffles += r.reshuffles;
    toolsUsed += r.toolsUsed;
    lessonsDone += r.lessonDone ? 1 : 0;
}

void printHeader(std::ostream& out, bool tools, bool lessons) {
    out << "level  plays   win%  stars    score  movesLeft  reshuffles  plays/s" << (tools ? "  tools" : "")
        << (lessons ? "  lesson" : "") << "\n";
}

void printStats(std::ostream& out, const LevelStats& s, bool tools, bool lessons) {
    char line[224];
    double n = s.plays > 0 ? s.plays : 1;
    char toolColumn[32] = "";
    if (tools) std::snprintf(toolColumn, sizeof toolColumn, "  %5.2f", s.toolsUsed / n);
    // Plays that got through their lesson cover, of all plays ("-" on a level without a lesson).
    char lessonColumn[32] = "";
    if (lessons) {
        if (rules::lessonForLevel(s.level))
            std::snprintf(lessonColumn, sizeof lessonColumn, "  %6d", s.lessonsDone);
        else std::snprintf(lessonColumn, sizeof lessonColumn, "  %6s", "-");
    }
    std::snprintf(line, sizeof line, "%5d  %5d  %5.1f  %5.2f  %7.1f  %9.2f  %10.2f  %7.1f%s%s%s\n", s.level,
                  s.plays, 100.0 * s.wins / n, s.stars / n, s.score / n,
                  s.wins > 0 ? s.movesLeftAtWin / s.wins : 0.0, s.reshuffles / n,
                  s.seconds > 0 ? s.plays / s.seconds : 0.0, toolColumn, lessonColumn,
                  s.stuck > 0 ? ("  (" + std::to_string(s.stuck) + " stuck)").c_str() : "");
    out << line;
}

void printPlayHeader(std::ostream& out) {
    out << "level play seed won stuck stars score movesLeft reshuffles links\n";
}

void printPlay(std::ostream& out, int level, int play, uint32_t seed, const PlayResult& r) {
    char line[160];
    std::snprintf(line, sizeof line, "%d %d %u %d %d %d %.1f %d %d %d\n", level, play, seed, r.won ? 1 : 0,
                  r.stuck ? 1 : 0, r.stars, r.score, r.movesLeftAtWin, r.reshuffles, r.moves);
    out << line;
}

}  // namespace autoplay
