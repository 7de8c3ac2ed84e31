// The campaign's walk through the screens. Every step is a tap on a button the screen reader
// finds (as a finger would find it) or a link on the board; time passes in the game's own frames.
#include "Campaign.h"

#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "board/GlimPlayingScene2.h"
#include "board/GlimTopLayer.h"
#include "hosts/headless/HeadlessGame.h"
#include "hosts/headless/ScreenReader.h"
#include "progress/GameDataSaver.h"
#include "screens/MapRules.h"

namespace autoplay {

namespace {

using scenario::HeadlessGame;
using scenario::ScreenView;

bool hasDialog(const ScreenView& view, const std::string& type) {
    for (const auto& d : view.dialogs)
        if (d.type == type) return true;
    return false;
}

bool hasButton(const ScreenView& view, const std::string& id) {
    gx::Vec2 at;
    return scenario::findButton(view, id, at);
}

// Frames until `done` holds for the screen, at most `maxSeconds` of virtual time.
bool waitFor(HeadlessGame& game, const std::function<bool(const ScreenView&)>& done, double maxSeconds) {
    const double until = game.virtualSeconds() + maxSeconds;
    while (true) {
        if (done(scenario::readScreen())) return true;
        if (game.virtualSeconds() >= until) return false;
        game.frames(1);
    }
}

// Waits for button `id` and presses it. A day's present that opens over the map on the way (an
// online run knows the service's day) is collected first, as a player would.
bool pressWhenThere(HeadlessGame& game, const std::string& id, double maxSeconds, std::string& failure) {
    if (!waitFor(
            game,
            [&](const ScreenView& v) {
                if (hasButton(v, id)) return true;
                std::string ignored;
                if (hasDialog(v, "daily") && hasButton(v, "daily.reward"))
                    game.press("daily.reward", ignored);
                return false;
            },
            maxSeconds)) {
        const ScreenView view = scenario::readScreen();
        failure = "no " + id + " on the " + view.screen + " screen";
        return false;
    }
    std::string error;
    if (!game.press(id, error)) {
        failure = error;
        return false;
    }
    return true;
}

// On the map: the level's button brought into view (the map scrolls to the level last picked on
// entry; a campaign that starts further up scrolls there as a finger would), then tapped.
bool tapLevel(HeadlessGame& game, int level, std::string& failure) {
    const std::string id = "level." + std::to_string(level);
    if (!waitFor(
            game, [](const ScreenView& v) { return v.screen == "map"; }, 5)) {
        failure = "the map did not open";
        return false;
    }
    if (!hasButton(scenario::readScreen(), id)) {
        std::string error;
        game.scrollMap(maprules::levelPoint(level).y - 400, error);
    }
    return pressWhenThere(game, id, 2, failure);
}

// No life left: time away from the game until one comes back, then back to the game (the save
// record is read again on returning, as it is when the phone brings the game back).
void waitForALife(HeadlessGame& game, CampaignResult& result) {
    auto* saver = GameDataSaver::getInstance();
    if (saver->getCurLives() >= 1) return;
    const double away = static_cast<double>(saver->getDisplayTime()) + 1;
    saver->saveData();
    game.moveWallClock(away);
    saver->loadData();
    result.awaySeconds += away;
}

}  // namespace

CampaignResult playCampaign(HeadlessGame& game, int first, int last, Policy policy, uint32_t seed,
                            int maxAttempts) {
    CampaignResult result;
    result.total = last - first + 1;
    std::mt19937 choice(seed ^ 0x9e3779b9u);
    const std::function<uint32_t()> random32 = [&choice] { return static_cast<uint32_t>(choice()); };
    game.seed(seed);
    const double start = game.virtualSeconds();
    if (first > 1) game.complete(1, first - 1, 1);

    game.openCover();
    std::string& failure = result.failure;
    if (!pressWhenThere(game, "cover.guest", 2, failure) || !tapLevel(game, first, failure)) return result;

    for (int level = first; level <= last && failure.empty(); ++level) {
        CampaignLevel entry;
        entry.level = level;
        // The start dialog: tapped on the map, or opened by the last win's "next".
        if (!pressWhenThere(game, "start.start", 3, failure)) break;
        while (true) {
            if (!waitFor(
                    game, [](const ScreenView& v) { return v.screen == "play" && hasDialog(v, "target"); },
                    3)) {
                const ScreenView view = scenario::readScreen();
                failure =
                    "level " + std::to_string(level) + " did not open (the " + view.screen + " screen shows";
                for (const auto& d : view.dialogs) failure += " " + d.type;
                failure += ")";
                break;
            }
            ++entry.attempts;
            ++result.livesSpent;
            if (!pressWhenThere(game, "target.close", 2, failure)) break;
            PlayResult play;
            playBoard(game, policy, random32, false, play);
            entry.lesson = entry.lesson || play.lessonDone;
            GlimPlayingScene2* board = game.board();
            if (!board || play.stuck) {
                failure = "level " + std::to_string(level) + ": the bot got stuck";
                break;
            }
            if (board->outcome == GlimPlayingScene2::MoveOutcome::Won) {
                entry.finished = true;
                entry.stars = GlimTopLayer::m_star;
                ++result.livesReturned;
                break;
            }
            if (entry.attempts >= maxAttempts) {
                failure = "level " + std::to_string(level) + " not won in " + std::to_string(maxAttempts) +
                          " attempts";
                break;
            }
            // Out of moves: the offer is declined; the lose dialog's retry follows.
            if (board->outcome == GlimPlayingScene2::MoveOutcome::OutOfMoves &&
                !pressWhenThere(game, "buy.giveup", 2, failure))
                break;
            if (!waitFor(
                    game, [](const ScreenView& v) { return hasButton(v, "lose.retry"); }, 3)) {
                failure = "level " + std::to_string(level) + ": no lose dialog";
                break;
            }
            if (GameDataSaver::getInstance()->getCurLives() < 1) {
                // Retry with no life opens the refill offer; without leaves it is closed again.
                if (!pressWhenThere(game, "lose.retry", 1, failure) ||
                    !pressWhenThere(game, "refill.close", 2, failure))
                    break;
                waitForALife(game, result);
            }
            if (!pressWhenThere(game, "lose.retry", 2, failure)) break;
        }
        result.levels.push_back(entry);
        if (!entry.finished) break;
        ++result.finished;
        if (level < last && !pressWhenThere(game, "win.next", 10, failure)) break;
    }
    result.playSeconds = game.virtualSeconds() - start;
    return result;
}

void printCampaign(std::ostream& out, const CampaignResult& r) {
    out << "level  attempts  stars\n";
    char line[128];
    for (const CampaignLevel& l : r.levels) {
        std::snprintf(line, sizeof line, "%5d  %8d  %5s\n", l.level, l.attempts,
                      l.finished ? std::to_string(l.stars).c_str() : "-");
        out << line;
    }
    auto clock = [](double seconds) {
        char text[32];
        const long s = static_cast<long>(seconds + 0.5);
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
        return std::string(text);
    };
    out << "levels finished: " << r.finished << " of " << r.total << "\n";
    std::string lessons;
    int lessonCount = 0;
    for (const CampaignLevel& l : r.levels)
        if (l.lesson) lessons += (lessonCount++ ? ", " : "") + std::to_string(l.level);
    out << "lessons followed: " << lessonCount << (lessonCount ? " (levels " + lessons + ")" : "") << "\n";
    out << "lives spent: " << r.livesSpent << " (" << r.livesReturned << " given back by wins)\n";
    out << "virtual time: " << clock(r.playSeconds + r.awaySeconds) << " (" << clock(r.playSeconds)
        << " playing, " << clock(r.awaySeconds) << " away waiting for lives)\n";
    if (!r.failure.empty()) out << "stopped: " << r.failure << "\n";
}

}  // namespace autoplay
