// A window play, recorded and replayed: the real game in a real window is driven by synthetic
// mouse, key and window events (a tap that starts the level, links, a closed loop, a wider
// window, a finger held down while the window is minimised and restored, the Back key, a
// restart), with a dump taken at each resting point. The recording, run headless in a process of
// its own as `./glim scenario` runs it, prints the same dumps line for line and meets the expects
// of the state the play ended in; a launch that starts from a save's last good copy replays from it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/app/DesktopGame.h"
#include "desktop/app/WindowDriver.h"
#include "desktop/app/WindowRecorder.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "hosts/headless/ScenarioDump.h"
#include "hosts/sandbox/SandboxHost.h"
#include "hosts/window/WindowOptions.h"

namespace {

namespace fs = std::filesystem;
using namespace windowdriver;

struct CommandRun {
    int code = -1;
    std::vector<std::string> lines;
};

CommandRun runCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::string text;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    return run;
}

Uint32 restoreWindow(Uint32, void*) {
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    return 0;
}

class RecordReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        gx::setLogEnabled(false);
        m_folder = fs::temp_directory_path() / ("glim-record-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        gx::FileUtils::getInstance().setWritablePath(m_folder.string());
        gx::FileUtils::getInstance().addSearchPath(std::string(GLIM_RESOURCE_DIR) + "/");
    }
    void TearDown() override {
        fs::remove_all(m_folder);
        gx::setLogEnabled(true);
    }

    // Links the first pair it finds once the board rests, then waits for it to rest again.
    static std::vector<Step> linkAPair() {
        return {boardReady, drag([] { return findPair(); }), waitFrames(2), boardReady};
    }

    fs::path m_folder;
};

TEST_F(RecordReplayTest, AWindowPlayReplaysHeadlessToTheSameDumps) {
    const std::string recording = (m_folder / "play.scn").string();
    const char* argv[] = {"glim-desktop", "--record", recording.c_str(), "--level", "1", "--seed", "11"};
    const gx::desktop::WindowOptions options = gx::desktop::parseWindowOptions(7, argv);
    ASSERT_TRUE(options.error.empty()) << options.error;

    desktop::WindowRecorder* recorder = nullptr;
    std::vector<std::string> windowDumps;
    auto dump = [&] {
        windowDumps.push_back(scenario::writeDump(recorder->dump()));
        return true;
    };
    bool loopClosed = false;
    int pairsBeforeTheLoop = 0;

    auto act = [](std::function<void()> what) -> Step {
        return [what] {
            what();
            return true;
        };
    };

    Steps steps;
    steps.add(boardShown);
    steps.add(dump);
    steps.add(tapBoard());  // the first tap starts the level
    steps.add(boardReady);
    steps.add(dump);
    steps.add(linkAPair());
    steps.add(dump);
    // Links pairs until the board offers a square of one colour, then closes a loop round it.
    steps.add([&] {
        if (!boardReady()) return false;
        if (auto loop = findLoop()) {
            loopClosed = true;
            steps.insert({drag([cells = *loop] { return std::optional<std::vector<Cell>>(cells); })});
            return true;
        }
        if (++pairsBeforeTheLoop > 15) return true;  // fails below: no loop came
        steps.insert(linkAPair());
        return false;
    });
    steps.add({waitFrames(2), boardReady});
    steps.add(dump);
    // A wider window: the canvas stays, between bars, and a link still finds its pieces.
    steps.add(act([] { SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 600, 800); }));
    steps.add([] { return gx::Director::getInstance().getFrameSize().width == 600; });
    steps.add(linkAPair());
    steps.add(dump);
    // A finger held down when the window is minimised; restored a moment later.
    steps.add(act([] { pushMouse(SDL_MOUSEBUTTONDOWN, windowPoint({1, 1})); }));
    steps.add(act([] {
        pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        SDL_AddTimer(300, restoreWindow, nullptr);
    }));
    steps.add(waitFrames(3));
    steps.add(dump);
    steps.add(act([] { pushKey(SDLK_ESCAPE); }));
    steps.add(waitFrames(2));
    steps.add(dump);
    // F5: the game ends as a closed process would and starts again from its files.
    steps.add(act([] { pushKey(SDLK_F5); }));
    steps.add({waitFrames(2), boardShown});
    steps.add(dump);
    steps.add(tapBoard());
    steps.add(boardReady);
    steps.add(linkAPair());
    steps.add(dump);
    steps.add(waitFrames(20));
    steps.add(act(pushQuit));

    desktop::PlayHooks hooks;
    bool gaveUp = false;
    hooks.beforeFrame = [&](int frame, desktop::WindowRecorder* r) {
        recorder = r;
        if (frame > 60 * 120) {  // two minutes of frames: something is stuck
            gaveUp = true;
            pushQuit();
            return;
        }
        steps.runOne();
    };
    ASSERT_EQ(desktop::playGame(options, hooks), 0);
    ASSERT_FALSE(gaveUp) << "the session stopped at step " << steps.done();
    ASSERT_TRUE(steps.finished());
    EXPECT_TRUE(loopClosed) << "no square of one colour came in " << pairsBeforeTheLoop << " links";

    std::ifstream in(recording);
    std::stringstream text;
    text << in.rdbuf();
    for (const char* command :
         {"\nlaunch 450x800 --level 1 --seed 11\n", "\nresize 600 800\n", "\nbackground\n", "\nforeground\n",
          "\ntouch cancel ", "\nkey back down\n", "\nkey back up\n", "\nrestart\n", "\nframes "})
        EXPECT_NE(text.str().find(command), std::string::npos) << command;

    const std::string errors = (m_folder / "replay.err").string();
    const CommandRun replay = runCommand("GLIM_QUIET=1 " + std::string(GLIM_DESKTOP_BIN) +
                                         " --headless --scenario " + recording + " 2>" + errors);
    std::ifstream errorText(errors);
    std::stringstream why;
    why << errorText.rdbuf();
    EXPECT_EQ(replay.code, 0) << why.str().substr(why.str().size() > 4000 ? why.str().size() - 4000 : 0);
    std::vector<std::string> dumps;
    for (const std::string& line : replay.lines)
        if (line.rfind("{\"screen\"", 0) == 0) dumps.push_back(line);
    // Every dump of the window, then the one the recording ends with.
    ASSERT_EQ(dumps.size(), windowDumps.size() + 1);
    for (size_t i = 0; i < windowDumps.size(); ++i) EXPECT_EQ(dumps[i], windowDumps[i]) << "dump " << i;
}

// A launch that finds its record damaged starts from the record's last good copy; the recording
// carries the copy, so that its replay starts from the same one.
TEST_F(RecordReplayTest, AReplayStartsFromTheSameLastGoodCopy) {
    const std::string folder = m_folder.string() + "/";
    auto write = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    };
    {
        SandboxHost sealer(folder);
        write(folder + "gamedata.json.last-good", sealer.secureEncode("{\"curYezi\":77,\"curHammer\":9}"));
    }
    write(folder + "gamedata.json", "GS1:damaged");
    const std::string recording = (m_folder / "copy.scn").string();
    const char* argv[] = {"glim-desktop", "--record", recording.c_str(), "--level", "1", "--seed", "3"};
    const gx::desktop::WindowOptions options = gx::desktop::parseWindowOptions(7, argv);
    desktop::WindowRecorder* recorder = nullptr;
    std::string windowDump;
    Steps steps;
    steps.add(boardShown);
    steps.add([&] {
        windowDump = scenario::writeDump(recorder->dump());
        pushQuit();
        return true;
    });
    desktop::PlayHooks hooks;
    hooks.beforeFrame = [&](int frame, desktop::WindowRecorder* r) {
        recorder = r;
        if (frame > 60 * 60) pushQuit();
        steps.runOne();
    };
    ASSERT_EQ(desktop::playGame(options, hooks), 0);
    ASSERT_TRUE(steps.finished());
    EXPECT_NE(windowDump.find("\"leaves\":77"), std::string::npos) << windowDump;

    std::ifstream in(recording);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\nfile gamedata.json.last-good sealed "), std::string::npos);
    EXPECT_NE(text.str().find("\nfile gamedata.json raw "), std::string::npos);
    const CommandRun replay =
        runCommand("GLIM_QUIET=1 " + std::string(GLIM_DESKTOP_BIN) + " --headless --scenario " + recording);
    EXPECT_EQ(replay.code, 0);
    std::vector<std::string> dumps;
    for (const std::string& line : replay.lines)
        if (line.rfind("{\"screen\"", 0) == 0) dumps.push_back(line);
    ASSERT_FALSE(dumps.empty());
    // The saved state the launch started from (the moment's sounds may fall a frame apart).
    auto saved = [](const std::string& dump) {
        const size_t from = dump.find("\"save\":"), to = dump.find(",\"progress\":", from);
        return from == std::string::npos || to == std::string::npos ? dump : dump.substr(from, to - from);
    };
    EXPECT_EQ(saved(dumps.front()), saved(windowDump));
}

}  // namespace
