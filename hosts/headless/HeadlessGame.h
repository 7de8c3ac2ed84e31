// The real game driven without a window on the virtual clock: open a level's board, touch it,
// let time pass, and read its state back. The scenario runner and the autoplay bot share it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "engine/event/Event.h"
#include "hosts/headless/ScenarioDump.h"

class GlimPlayingScene2;
class SandboxHost;
struct BoardSnapshot;
namespace gx {
class Application;
class VirtualClock;
}  // namespace gx

namespace scenario {

class RecordingWriter;

// What a new process of the game starts from that its services do not reset: the bar's
// class-wide running totals. A restart in the window host clears them too.
void clearProcessTotals();

// The dump of the game running now, whoever runs it (this driver or the window host). A board
// shows its own level's stored progress, and `lastLevel` becomes its level; with no board the
// progress of `lastLevel` (0: none yet) shows.
DumpState dumpRunningGame(int& lastLevel);

// One at a time: a game with its own environment resets the Director when it goes, so a second
// one must only be made after the first is gone.
class HeadlessGame {
public:
    // `frameStep` is the virtual frame length; the bot uses long frames to play fast.
    // `ownEnvironment`: set up the design canvas, search paths, a private writable folder (a
    // temporary one, never the player's) with the sandbox host in it, and launch the save record
    // and the level progress from it (false when the application has done its own launch).
    // `dataFolder`, when not empty, is the writable folder instead of the temporary one (kept).
    // `online`: the online services reach the web service the settings name (off by default: a
    // headless run repeats or simulates plays and must not touch a player's cloud copy).
    explicit HeadlessGame(float frameStep = 1.0f / 60, bool ownEnvironment = true,
                          const std::string& dataFolder = "", bool online = false);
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
    void openCover();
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
    // A lifetime total, "dailyCount" or "hasDailyReward" (0/1) set and saved; "achievements" runs
    // the check a win runs. False (with `error`) for an unknown field.
    bool setRecord(const std::string& field, int value, std::string& error);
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
    // The lesson flags set (as a player who has seen the lessons) or cleared, all of them or, with
    // `level` above 0, only that level's; saved. A lesson level's next board shows its cover only
    // while its flag is clear.
    void setLessonsDone(bool done, int level = 0);
    // The colour-blind switch, as the settings panels flip it; saved.
    void setColourBlind(bool on);
    // The switch document's "showrate" as an answer of the service sets it (kept in memory only,
    // as the game keeps it): the rating prompt comes after the next win past level 2.
    void setShowRate(bool on);
    // Opens the handbook viewer on the running screen (a screen of its own when none runs).
    bool openHandbook(std::string& error);
    // Slides the play screen's menu in, as a control for it would; fails without a play screen.
    bool slidePlayMenu(std::string& error);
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

    // The desktop's own launch, as a recording of a window play begins: ends what runs as a
    // closed process would, then the canvas of width x height pixels, a new sandbox host and the
    // application with these game flags (--level N, --seed N, ...). Only with an own environment;
    // a later restart launches the application again with the same flags.
    bool launch(int width, int height, const std::vector<std::string>& flags, std::string& error);
    bool launched() const { return m_app != nullptr; }
    // The window minimised and restored: the launched application's background and foreground.
    bool background(std::string& error);
    bool foreground(std::string& error);
    // The window's drawable size changed to width x height pixels.
    void resize(int width, int height);
    // One half of the Back key, as a window sends it.
    void keyBack(bool pressed);
    // Frames of these lengths: (microseconds, count) items in order, as a window measured them.
    void runFrames(const std::vector<std::pair<long long, long long>>& frames);
    // Sets a file of the writable folder before a launch reads it: "none" removes it, "raw"
    // writes the bytes, "sealed" writes the host's encoding of them (a save file's plain text).
    bool writeFile(const std::string& name, const std::string& mode, const std::string& bytes,
                   std::string& error);
    // Called after every frame (a window replay draws, paces and watches for a closed window).
    void setFrameHook(std::function<void(float step)> hook);

    // Writes every call this game gets from outside to `writer` as the command that repeats it,
    // and the frames its waits run as frames lines (the bot's plays); nullptr stops. Needs a frame
    // length of whole microseconds (false, logged, otherwise).
    bool record(RecordingWriter* writer);
    // The frame length in whole microseconds (rounded when it is not whole).
    int64_t frameMicros() const { return m_frameMicros; }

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
    class Call;
    void launchServices();
    // The window point of the shown node named `name` (false when none is shown).
    bool namedNodePoint(const std::string& name, gx::Vec2& point) const;
    void startHost(bool desktopLaunch);
    void endServices();
    bool relaunch(std::string& error);
    // One frame of the game's own length from a wait (recorded when the wait is not inside a call).
    void stepFrame();

    std::unique_ptr<gx::VirtualClock> m_clock;
    std::unique_ptr<SandboxHost> m_host;
    std::unique_ptr<gx::Application> m_app;
    std::vector<std::string> m_launchFlags;
    RecordingWriter* m_recorder = nullptr;
    int m_callDepth = 0;
    int64_t m_frameMicros = 0;
    mutable int m_lastLevel = 0;
    uint32_t m_seed = std::mt19937::default_seed;
    bool m_ownEnvironment;
    bool m_online = false;
    std::string m_stageDir;
    std::vector<std::string> m_savedSearchPaths;
    std::string m_savedWritable;
};

}  // namespace scenario
