// The crash handler: a child process that dies of a fatal signal leaves a report with the signal
// and a backtrace in the chosen folder, and still dies of that signal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Clock.h"
#include "shell/CrashHandler.h"

TEST(CrashReport, FatalSignalWritesSignalAndBacktrace) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("glim-crash-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "crash-1700000000000.txt").string();

    // Only the child installs the handler, so this test process keeps its own signal handling.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        gx::ManualWallClock clock(1'700'000'000'000);
        gx::WallClock::set(&clock);
        if (crash::installInto(dir.string()) != path) _exit(3);
        raise(SIGABRT);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("signal 6 (SIGABRT)"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("backtrace:"), std::string::npos);
    fs::remove_all(dir);
}
