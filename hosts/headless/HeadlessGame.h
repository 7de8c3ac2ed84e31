// The real game driven without a window on the virtual clock: open a level's board, touch it,
// let time pass, and read its state back. The scenario runner and the autoplay bot share it.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hosts/headless/ScenarioDump.h"
#include "engine/base/Types.h"
#include "engine/event/Event.h"

class GlimPlayingScene2;
class SandboxHost;
struct BoardSnapshot;
namespace gx {
class VirtualClock;
}

namespace scenario {

// One at a time: a game with its own environment resets the Director when it goes, so a second
// one must only be made after the first is gone.
class HeadlessGame {
public:
    // `frameStep` is the virtual frame length; the bot uses long frames to play fast.
    // `ownEnvironment`: set up the design canvas, search paths, a private writable folder (a
    // temporary one, never the player's) with the sandbox host in it, and launch the save record
    // and the level progress from it (false when the application has done its own launch).
    // `dataFolder`, when not empty, is the writable folder instead of the temporary one (kept).
    explicit HeadlessGame(float frameStep = 1.0f / 60, bool ownEnvironment = true, const std::string& dataFolder = "");
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Seeds the piece-colour generator and the platform random source; a restart starts the
    // colours from this seed again (before any seed: the generator's default one).
    void seed(uint32_t value);
    // Level `level` reads these stage bytes from now on.
    bool setStage(int level, const std::vector<uint8_t>& bytes, std::string& error);
    // Opens the play screen of a level (replacing whatever runs).
    bool openLevel(int level, std::string& error);
    // Opens the map / the cover (the launch's first screen), replacing whatever runs.
    void openMap();
    void launch();
    // A tap (down and up at once) on the button `id` of the running screen as the screen reader
    // finds it (the topmost dialog's while one is open, the map's inside its window), else on the
    // centre of the shown node of that name (the topmost when several are), so whatever covers it
    // takes the touch instead. False, with the buttons there are, when neither is there.
    bool press(const std::string& id, std::string& error);
    // The stored progress, the lives and the leaves as a script sets them (saved at once, as every
    // change of them is); the screens show them when they are next built.
    void complete(int first, int last, int stars);
    void setLives(int lives, double secondsToNext);  // secondsToNext < 0 keeps the countdown
    void setLeaves(int leaves);
    // The map scrolled to `y` up from its bottom (clamped to the map), as a finger leaves it.
    bool scrollMap(float y, std::string& error);
    // The restart question on the board, as the play screen's menus will open it.
    bool openRestartQuestion(std::string& error);
    // What closing the target dialog does: the opening drop.
    bool start(std::string& error);
    void wait(double seconds);
    // Exactly `count` frames of the virtual clock.
    void frames(int count);
    // A touch at a point of the window in design units.
    void touch(gx::TouchPhase phase, const gx::Vec2& point);
    void keyBack();

    // The player has won every level below `level` (one star each where it had none), so that
    // `level` is the highest open one; the progress file is saved. What a player who got that far
    // has unlocked (the tools, their lessons done) follows from it when the next board opens.
    void reachLevel(int level);
    // Moves the wall clock alone by `seconds` (time passing while the game is not looking).
    void moveWallClock(double seconds);
    // Ends the running game (screen, save record and level progress in memory, the host) and
    // launches again from the files in the same writable folder. Only with an own environment.
    bool restart(std::string& error);
    // Overwrites a file of the writable folder (a plain name) with bytes that no encoder made.
    bool corruptFile(const std::string& name, std::string& error);

    // Touch down on the first cell's piece, through the others, up on the last; then waits until
    // the board takes touches again or the turn has ended.
    bool link(const std::vector<std::pair<int, int>>& cells, std::string& error);
    bool tap(int row, int col, std::string& error);

    // Lets time pass until no piece of the board moves (at most `maxSeconds`).
    bool waitUntilSettled(double maxSeconds);
    // Until the board takes touches again or the outcome is decided (at most `maxSeconds`).
    bool waitUntilTouchable(double maxSeconds);
    bool boardTakesTouches() const;

    GlimPlayingScene2* board() const;
    DumpState dumpState() const;
    std::string outcomeName() const;
    // The level whose stored progress the dump shows: the one on the screen, else the last one
    // a dump saw or the runner opened (0: none yet).
    int lastLevel() const { return m_lastLevel; }
    // The window point of the piece in (row, col) right now.
    bool cellPoint(int row, int col, gx::Vec2& out) const;
    double virtualSeconds() const;

private:
    void launchServices();
    // The window point of the shown node named `name` (false when none is shown).
    bool namedNodePoint(const std::string& name, gx::Vec2& point) const;
    // The screen, its open dialogs and pressable buttons, and the map's state on the map.
    void addScreenSections(DumpState& s) const;
    // The saved state and the stored progress of the last level opened.
    void addSavedSections(DumpState& s) const;
    // What the tool bar shows, and which tool the board has armed.
    void addToolBarSection(DumpState& s, const BoardSnapshot& snap) const;
    void endServices();

    std::unique_ptr<gx::VirtualClock> m_clock;
    std::unique_ptr<SandboxHost> m_host;
    mutable int m_lastLevel = 0;  // kept up to date by each dump
    uint32_t m_seed = std::mt19937::default_seed;
    bool m_ownEnvironment;
    std::string m_stageDir;
    std::vector<std::string> m_savedSearchPaths;
    std::string m_savedWritable;
};

}  // namespace scenario
