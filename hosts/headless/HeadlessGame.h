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
    // What closing the target dialog does: the opening drop.
    bool start(std::string& error);
    void wait(double seconds);
    // A touch at a point of the window in design units.
    void touch(gx::TouchPhase phase, const gx::Vec2& point);
    void keyBack();

    // Moves the wall clock alone by `seconds` (time passing while the game is not looking).
    void moveWallClock(double seconds);
    // Ends the running game (screen, save record and level progress in memory, the host) and
    // launches again from the files in the same writable folder. Only with an own environment.
    bool restart(std::string& error);
    // Waits in real time (at most `maxSeconds`) until the web requests in flight are answered and
    // their answers delivered on the main thread, with frames of virtual time in between; false
    // when they were not.
    bool settleOnline(double maxSeconds);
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
    // The level whose stored progress the dump shows: the last one opened (0: none yet).
    int lastLevel() const { return m_lastLevel; }
    // The window point of the piece in (row, col) right now.
    bool cellPoint(int row, int col, gx::Vec2& out) const;
    double virtualSeconds() const;

private:
    void launchServices();
    // The saved state and the stored progress of the last level opened.
    void addSavedSections(DumpState& s) const;
    void endServices();

    std::unique_ptr<gx::VirtualClock> m_clock;
    std::unique_ptr<SandboxHost> m_host;
    int m_lastLevel = 0;
    uint32_t m_seed = std::mt19937::default_seed;
    bool m_ownEnvironment;
    std::string m_stageDir;
    std::vector<std::string> m_savedSearchPaths;
    std::string m_savedWritable;
};

}  // namespace scenario
