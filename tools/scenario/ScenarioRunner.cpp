// The scenario runner: gives each parsed command its meaning on a HeadlessGame. Stage files are
// read relative to the script's folder first, then the current folder.
#include "ScenarioRunner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "CountingRecord.h"
#include "HeadlessGame.h"
#include "LevelSource.h"
#include "ScenarioScript.h"
#include "StageWriter.h"
#include "engine/base/Log.h"
#include "progress/GameDataSaver.h"

namespace scenario {

namespace fs = std::filesystem;

namespace {

// Reads in binary mode through stream buffer iterators, so no newline is translated and no
// whitespace byte skipped. An empty file counts as read and leaves an empty vector; only a file
// that can't be opened returns false.
bool readBytes(const fs::path& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

// Parses the whole script first, then plays the commands in order on one HeadlessGame, so a syntax
// error anywhere stops the run before a game exists. name does two jobs: it prefixes the messages
// and its folder is where stage files are looked for. Returns 0 when each command held, 1
// otherwise.
int runScenarioText(const std::string& text, const std::string& name, std::ostream& out, std::ostream& err,
                    const RunOptions& options) {
    Script script = parseScript(text);
    if (!script.ok()) {
        for (const std::string& e : script.errors) err << name << ": " << e << "\n";
        return 1;
    }
    fs::path base = fs::path(name).parent_path();
    HeadlessGame game(1.0f / 60, options.ownEnvironment, options.dataFolder);
    // Runs after the game is constructed and before the first command, so what the hook sets up on
    // the engine is in place for the whole script.
    if (options.afterSetup) options.afterSetup();
    // Expect reads this snapshot, not the live board: after a move the script has to dump again
    // before a check can see the effect.
    DumpState lastDump;
    bool dumped = false;
    for (const Command& cmd : script.commands) {
        std::string error;
        bool ok = true;
        switch (cmd.type) {
            case Command::Seed: game.seed(static_cast<uint32_t>(cmd.number)); break;
            case Command::Stage: {
                std::vector<uint8_t> bytes;
                fs::path file = cmd.text;
                // With the script tests/a.txt, the stage s1.bin becomes tests/s1.bin if that
                // exists and otherwise stays s1.bin, opened from the current folder. A script name
                // without a folder leaves base empty and skips the lookup.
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
                levelc::ParseResult parsed = levelc::parseLevel(cmd.text);
                if (!parsed.ok()) {
                    // The parser gets only the embedded text, so this line number counts within
                    // it, while the prefix added after the switch gives the command's own line in
                    // the script. Just the first error is reported.
                    error = "stage text, line " + std::to_string(parsed.errors[0].line) + ": " + parsed.errors[0].message;
                    ok = false;
                } else {
                    // The text is turned into stage bytes and goes through the same setStage call
                    // as a stage file.
                    ok = game.setStage(static_cast<int>(cmd.number), levelc::StageWriter::write(parsed.level), error);
                }
                break;
            }
            case Command::Level: ok = game.openLevel(static_cast<int>(cmd.number), error); break;
            case Command::Start: ok = game.start(error); break;
            case Command::Wait: game.wait(cmd.seconds); break;
            case Command::TouchDown: game.touch(gx::TouchPhase::Began, {cmd.x, cmd.y}); break;
            case Command::TouchMove: game.touch(gx::TouchPhase::Moved, {cmd.x, cmd.y}); break;
            case Command::TouchUp: game.touch(gx::TouchPhase::Ended, {cmd.x, cmd.y}); break;
            case Command::Link: ok = game.link(cmd.cells, error); break;
            // Needs at least one cell in the command, which parseScript has to provide.
            case Command::Tap: ok = game.tap(cmd.cells[0].first, cmd.cells[0].second, error); break;
            case Command::KeyBack: game.keyBack(); break;
            case Command::Dump:
                lastDump = game.dumpState();
                dumped = true;
                out << writeDump(lastDump) << "\n";
                break;
            case Command::Expect:
                error = checkExpect(dumped ? &lastDump : nullptr, cmd.text, cmd.op, cmd.value);
                ok = error.empty();
                break;
            case Command::Clock: game.moveWallClock(cmd.seconds); break;
            case Command::Restart: ok = game.restart(error); break;
            case Command::Corrupt: ok = game.corruptFile(cmd.text, error); break;
            case Command::SaveLoop:
                // Continues the count from the record the launch read (leaves 0 on a first start).
                saveCountingRecords(GameDataSaver::getInstance()->getCurYezi() + 1, cmd.number, out);
                break;
            case Command::Screenshot:
                // Without a screenshot callback the command is logged and passes, so one script
                // can run both headless and with a window. With a callback, a failed write fails
                // the script.
                if (!options.screenshot) {
                    gx::log("scenario: screenshot %s skipped (no window in this build)", cmd.text.c_str());
                } else if (!options.screenshot(cmd.text)) {
                    error = "cannot write screenshot " + cmd.text;
                    ok = false;
                }
                break;
        }
        // The first failure ends the run, since later commands would act on a board the script did
        // not expect.
        if (!ok) {
            err << name << ":" << cmd.line << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}

int runScenarioFile(const std::string& path, std::ostream& out, std::ostream& err, const RunOptions& options) {
    std::ifstream in(path);
    if (!in) {
        err << path << ": cannot read the script\n";
        return 1;
    }
    std::stringstream text;
    // An empty file inserts nothing and sets the fail bit on text, which does no harm: str() still
    // returns an empty string, and that goes to the parser.
    text << in.rdbuf();
    return runScenarioText(text.str(), path, out, err, options);
}

}  // namespace scenario
