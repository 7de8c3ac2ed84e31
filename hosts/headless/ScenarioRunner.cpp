// The scenario runner: gives each parsed command its meaning on a HeadlessGame. Stage files are
// read relative to the script's folder first, then the current folder.
#include "hosts/headless/ScenarioRunner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "board/levelfile/LevelSource.h"
#include "board/levelfile/StageWriter.h"
#include "engine/base/Log.h"
#include "engine/scene/VirtualClock.h"
#include "hosts/headless/CountingRecord.h"
#include "hosts/headless/HeadlessGame.h"
#include "hosts/headless/LayoutCheck.h"
#include "hosts/headless/ScenarioScript.h"
#include "online/User.h"
#include "online/UserData.h"
#include "online/UsersManager.h"
#include "progress/GameDataSaver.h"
#include "progress/Purchases.h"
#include "shell/host/HostCalls.h"

namespace scenario {

namespace fs = std::filesystem;

namespace {

// Parses a whole script, makes one HeadlessGame and carries out the commands in order through a
// single switch. A command fails by setting `ok` to false with the reason in `error`; the loop
// then prints script name, line and reason and returns 1. The helpers turn board cells into window
// points for touches, read stage bytes and fill in friend data. The last dump is kept between
// commands and later expects read that copy, so a dump must come before the expects that check it.
// The file entry point loads the text and passes it on with its path as the name.
bool readBytes(const fs::path& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The window points of the cells' pieces where they are now; false (with the reason) when a
// cell is not on the board, before anything is touched.
bool cellPoints(const HeadlessGame& game, const std::vector<std::pair<int, int>>& cells, const char* command,
                std::vector<gx::Vec2>& points, std::string& error) {
    for (auto [r, c] : cells) {
        gx::Vec2 p;
        // The parser only limits cells to 0..7, so whether a cell exists on this board is found
        // out here. The message starts with the command's word, as in "drag: cell 7,0 is not on
        // the board".
        if (!game.cellPoint(r, c, p)) {
            error = std::string(command) + ": cell " + std::to_string(r) + "," + std::to_string(c) +
                    " is not on the board";
            return false;
        }
        points.push_back(p);
    }
    return true;
}

// A touch at a point, or at a cell's piece when the command names one.
bool touchAt(HeadlessGame& game, gx::TouchPhase phase, const Command& cmd, std::string& error) {
    std::vector<gx::Vec2> points;
    // The parser stores either one cell or a point, never both forms, so an empty `cells` means
    // `x` and `y` hold the point. With a cell there is exactly one entry in `points`, which is why
    // index 0 is enough below.
    if (cmd.cells.empty()) {
        points.push_back({cmd.x, cmd.y});
    } else if (!cellPoints(game, cmd.cells, "touch", points, error)) {
        return false;
    }
    game.touch(phase, points[0]);
    return true;
}

// Down on the first cell's piece, through the others, up on the last; no waiting before or after.
bool drag(HeadlessGame& game, const std::vector<std::pair<int, int>>& cells, std::string& error) {
    std::vector<gx::Vec2> points;
    if (!cellPoints(game, cells, "drag", points, error)) return false;
    // All points were looked up before this first touch, so a bad cell later in the list leaves no
    // half-made drag behind. Three cells give Began at the first, Moved at the second and third,
    // then Ended at the third again; a single cell gives Began and Ended at the same point.
    game.touch(gx::TouchPhase::Began, points.front());
    for (size_t i = 1; i < points.size(); ++i) game.touch(gx::TouchPhase::Moved, points[i]);
    game.touch(gx::TouchPhase::Ended, points.back());
    return true;
}

// A logged-in player named "Alexandrina Q" and n friends with long names and five-digit scores
// on every level: the widest the leaderboard strips and the settings panels have to show.
void seedFriends(int n) {
    // The id "me" is given both to UserData here and to UsersManager below; keep the two the same
    // when changing it.
    UserData::getInstance()->setFacebookId("me");
    UserData::getInstance()->setFacebookName("Alexandrina Q");
    UsersManager* users = UsersManager::getInstance();
    users->setUser("me", "Alexandrina Q", "");
    std::vector<std::string> ids, names, pics;
    // The three lists run in parallel, one entry per friend in each. Ids count from 0 and names
    // from 1, so "friend0" is shown as "Friend Number 1". With n = 0 the lists go out empty.
    for (int i = 0; i < n; ++i) {
        ids.push_back("friend" + std::to_string(i));
        names.push_back("Friend Number " + std::to_string(i + 1));
        pics.push_back("");
    }
    users->setFriends(ids, names, pics);
    // The remainder is taken before 10000 is added, so scores stay within 10000..99998, five
    // digits. Level 1 gives 10977, level 92 gives 99884, and level 93 wraps: 90861 % 89999 = 862,
    // so 10862.
    for (const auto& [id, friendUser] : users->getFriends())
        for (int level = 1; level <= 100; ++level)
            friendUser->setHighScore(level, 10000 + 977 * level % 89999);
    // The player's own entry can be null, hence the check. The flat 12345 puts the player among
    // the friends' scores: above them on level 1 (10977), below them on level 92 (99884).
    if (User* me = users->getUser())
        for (int level = 1; level <= 100; ++level) me->setHighScore(level, 12345);
}

}  // namespace

// `name` has two uses: it heads every error message, and its folder is where relative stage files
// are looked for first. The options' callbacks may be left unset, so each one is tested before it
// is called.
int runScenarioText(const std::string& text, const std::string& name, std::ostream& out, std::ostream& err,
                    const RunOptions& options) {
    Script script = parseScript(text);
    // All parse errors are printed, not just the first, and this returns before a game is made, so
    // a script with a typo changes nothing in the writable folder.
    if (!script.ok()) {
        for (const std::string& e : script.errors) err << name << ": " << e << "\n";
        return 1;
    }
    fs::path base = fs::path(name).parent_path();
    // A recording of the bot's play names the frame length it played at.
    float step = 1.0f / 60;
    // Looking at the first command is enough, because the parser refuses a framestep anywhere
    // else. The step is needed now since the game's constructor takes it; without a framestep it
    // stays 1/60 s.
    if (!script.commands.empty() && script.commands.front().type == Command::FrameStep)
        step = gx::VirtualClock::stepOfMicros(script.commands.front().number);
    // Only a script that logs in or waits for the web service reaches it; every other run (a
    // replayed recording among them) keeps the online services offline.
    bool online = false;
    // The whole script is scanned before the game exists, because the choice is a constructor
    // argument. One login or online command near the end therefore makes the run online from its
    // start.
    for (const Command& cmd : script.commands)
        online = online || cmd.type == Command::Login || cmd.type == Command::Online;
    HeadlessGame game(step, options.ownEnvironment, options.dataFolder, online);
    // The order matters: the canvas exists once the game is constructed, so the caller can match
    // its window to it, and the frame hook goes in only after that. Frames run during construction
    // do not reach the hook.
    if (options.afterSetup) options.afterSetup();
    if (options.afterFrame) game.setFrameHook(options.afterFrame);
    DumpState lastDump;
    bool dumped = false;
    for (const Command& cmd : script.commands) {
        // Asked before each command, not inside one, so a long wait or frames command is finished
        // before the run ends.
        if (options.stopRequested && options.stopRequested()) return 0;
        std::string error;
        bool ok = true;
        switch (cmd.type) {
            case Command::Seed:
                game.seed(static_cast<uint32_t>(cmd.number));
                break;
            case Command::Stage: {
                std::vector<uint8_t> bytes;
                fs::path file = cmd.text;
                // For a script "tests/a.scn" and "stage 3 s/3.bin", this picks "tests/s/3.bin" if
                // it exists and otherwise leaves "s/3.bin" to the current folder. A script name
                // without a folder has an empty `base`, and an absolute path is used as it stands.
                if (file.is_relative() && !base.empty() && fs::exists(base / file)) file = base / file;
                if (!readBytes(file, bytes)) {
                    error = "cannot read stage file " + cmd.text;
                    ok = false;
                } else {
                    ok = game.setStage(static_cast<int>(cmd.number), bytes, error);
                }
                break;
            }
            case Command::StageText: {
                // The text form is compiled to stage bytes here and then goes through the same
                // setStage as a stage file. The line number in the message counts within the level
                // text, while the prefix added at the end of the loop gives the line of the stage
                // command.
                levelc::ParseResult parsed = levelc::parseLevel(cmd.text);
                if (!parsed.ok()) {
                    error = "stage text, line " + std::to_string(parsed.errors[0].line) + ": " +
                            parsed.errors[0].message;
                    ok = false;
                } else {
                    ok = game.setStage(static_cast<int>(cmd.number), levelc::StageWriter::write(parsed.level),
                                       error);
                }
                break;
            }
            case Command::Level:
                ok = game.openLevel(static_cast<int>(cmd.number), error);
                break;
            case Command::Start:
                ok = game.start(error);
                break;
            case Command::Press:
                ok = game.press(cmd.text, error);
                break;
            case Command::Map:
                game.openMap();
                break;
            case Command::Complete:
                game.complete(cmd.first, cmd.last, static_cast<int>(cmd.number));
                break;
            case Command::Lives:
                game.setLives(static_cast<int>(cmd.number), cmd.seconds);
                break;
            case Command::Leaves:
                game.setLeaves(static_cast<int>(cmd.number));
                break;
            case Command::Record:
                ok = game.setRecord(cmd.text, static_cast<int>(cmd.number), error);
                break;
            case Command::Scroll:
                // The parser keeps the scroll position in `seconds`, the command's real-number
                // field; it is design units here, not time.
                ok = game.scrollMap(static_cast<float>(cmd.seconds), error);
                break;
            case Command::Wait:
                game.wait(cmd.seconds);
                break;
            case Command::Dialog:
                ok = game.openRestartQuestion(error);
                break;
            case Command::TouchDown:
                ok = touchAt(game, gx::TouchPhase::Began, cmd, error);
                break;
            case Command::TouchMove:
                ok = touchAt(game, gx::TouchPhase::Moved, cmd, error);
                break;
            case Command::TouchUp:
                ok = touchAt(game, gx::TouchPhase::Ended, cmd, error);
                break;
            case Command::Link:
                ok = game.link(cmd.cells, error);
                break;
            case Command::Tap:
                // Indexing without a check relies on the parser, which accepts a tap with exactly
                // one cell.
                ok = game.tap(cmd.cells[0].first, cmd.cells[0].second, error);
                break;
            case Command::Drag:
                ok = drag(game, cmd.cells, error);
                break;
            case Command::KeyBack:
                game.keyBack();
                break;
            case Command::Tool:
                // Goes through the same press as the press command, so "tool hammer" acts as
                // "press tool.hammer".
                ok = game.press("tool." + cmd.text, error);
                break;
            case Command::Reach:
                game.reachLevel(static_cast<int>(cmd.number));
                break;
            case Command::Lessons:
                // `first` is the level named after done or clear, or 0 when the line names none.
                game.setLessonsDone(cmd.number != 0, cmd.first);
                break;
            case Command::ColourBlind:
                game.setColourBlind(cmd.number != 0);
                break;
            case Command::Handbook:
                ok = game.openHandbook(error);
                break;
            case Command::ShowRate:
                game.setShowRate(cmd.number != 0);
                break;
            case Command::Dump:
                // A copy of the state at this moment. Later expects look at this copy and not at
                // the running game, so after further commands a new dump is needed to check their
                // effect.
                lastDump = game.dumpState();
                dumped = true;
                // Flushed: a run killed later still leaves every dump it made.
                out << writeDump(lastDump) << std::endl;
                break;
            case Command::Expect:
                // Before the first dump a null pointer is passed, which checkExpect answers with a
                // failure message instead of comparing against default values. The message doubles
                // as the result: empty means the check held.
                error = checkExpect(dumped ? &lastDump : nullptr, cmd.text, cmd.op, cmd.value);
                ok = error.empty();
                break;
            case Command::Clock:
                game.moveWallClock(cmd.seconds);
                break;
            case Command::Restart:
                ok = game.restart(error);
                break;
            case Command::Corrupt:
                ok = game.corruptFile(cmd.text, error);
                break;
            case Command::Login:
                // Nothing is returned here, so this command does not fail the script itself; an
                // online command after it waits for the web requests.
                facebookhelper::loginJni();
                break;
            case Command::Purchase:
                purchases::request(cmd.text);
                break;
            case Command::Stock: {
                // The four counts as buying tools leaves them: saved, then uploaded.
                auto* saver = GameDataSaver::getInstance();
                // The parser guarantees four counts, in the order hammer, scissors, wand, bomb.
                // The scissors count goes to setCurBigMouth and the wand count to
                // setCurMagicStick, so keep this order in step with the usage text.
                saver->setCurHammer(cmd.counts[0]);
                saver->setCurBigMouth(cmd.counts[1]);
                saver->setCurMagicStick(cmd.counts[2]);
                saver->setCurBomb(cmd.counts[3]);
                saver->saveData();
                saver->uploadData();
                break;
            }
            case Command::Switch: {
                using switches::Switch;
                // The last case takes any word left over. That works because the parser admits
                // just four words; a fifth one added there would end up as vibration unless it
                // gets its own case here.
                const Switch which = cmd.text == "sound"          ? Switch::Voice
                                     : cmd.text == "music"        ? Switch::Music
                                     : cmd.text == "notification" ? Switch::Notification
                                                                  : Switch::Vibration;
                switches::flip(*GameDataSaver::getInstance(), which);
                break;
            }
            case Command::Online:
                ok = game.settleOnline(60);
                if (!ok) error = "online: the web requests were not answered within 60 s";
                break;
            case Command::SaveLoop:
                // Continues the count from the record the launch read (leaves 0 on a first start).
                saveCountingRecords(GameDataSaver::getInstance()->getCurYezi() + 1, cmd.number, out);
                break;
            case Command::FrameStep:
                break;  // taken when the game was made
            case Command::Frames:
                game.runFrames(cmd.frames);
                break;
            case Command::Launch:
                // Width 0 stands for a launch without a size. It cannot come from a written size,
                // since the parser accepts no side below 16.
                if (cmd.width == 0) {
                    game.openCover();
                    break;
                }
                // Called before the game takes the new size, so that a window is already right
                // when the game draws for it. Resize keeps the same order.
                if (options.onCanvas) options.onCanvas(cmd.width, cmd.height);
                ok = game.launch(cmd.width, cmd.height, cmd.words, error);
                break;
            case Command::Resize:
                if (options.onCanvas) options.onCanvas(cmd.width, cmd.height);
                game.resize(cmd.width, cmd.height);
                break;
            case Command::File:
                // `op` holds the mode (none, raw or sealed) and `value` the bytes, already decoded
                // from Base64 by the parser. The launch reads these files, so file commands belong
                // before it.
                ok = game.writeFile(cmd.text, cmd.op, cmd.value, error);
                break;
            case Command::Background:
                ok = game.background(error);
                break;
            case Command::Foreground:
                ok = game.foreground(error);
                break;
            case Command::KeyBackDown:
                game.keyBack(true);
                break;
            case Command::KeyBackUp:
                game.keyBack(false);
                break;
            case Command::TouchCancel:
                ok = touchAt(game, gx::TouchPhase::Cancelled, cmd, error);
                break;
            case Command::PlayMenu:
                ok = game.slidePlayMenu(error);
                break;
            case Command::Friends:
                seedFriends(static_cast<int>(cmd.number));
                break;
            case Command::Layout:
                ok = checkScreenLayout(cmd.text, cmd.value, error);
                break;
            case Command::Screenshot:
                // A build that cannot take screenshots logs and goes on, so the same script still
                // passes there. Only a screenshot that was tried and not written fails the run.
                if (!options.screenshot) {
                    gx::log("scenario: screenshot %s skipped (no window in this build)", cmd.text.c_str());
                } else if (!options.screenshot(cmd.text)) {
                    error = "cannot write screenshot " + cmd.text;
                    ok = false;
                }
                break;
        }
        if (!ok) {
            err << name << ":" << cmd.line << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}

// The path is passed on as the script's name, which is what makes stage files resolve beside the
// script. An empty file is a script without commands: the game is set up and the result is 0.
int runScenarioFile(const std::string& path, std::ostream& out, std::ostream& err,
                    const RunOptions& options) {
    std::ifstream in(path);
    if (!in) {
        err << path << ": cannot read the script\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    return runScenarioText(text.str(), path, out, err, options);
}

}  // namespace scenario
