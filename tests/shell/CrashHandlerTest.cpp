// The crash handler: a child process that dies of a fatal signal, a stack overflow included,
// leaves a report with the signal and a backtrace in the chosen folder, and still dies of it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Clock.h"
#include "shell/CrashHandler.h"

#if defined(__SANITIZE_ADDRESS__)
#define GLIM_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIM_TEST_UNDER_ASAN 1
#endif
#endif

namespace {

volatile bool g_bottomReached = false;

// Recurses until the stack runs out; the flag only keeps the compiler from seeing that.
__attribute__((noinline)) int recurseForever(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (g_bottomReached) return frame[0];
    return recurseForever(depth + 1) + frame[0];
}

// Runs `crash` in a child with the handler installed into a fresh folder; returns the report's
// text and the signal that ended the child in `signal`.
std::string reportOfChild(void (*crash)(), int& signal) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("glim-crash-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "crash-1700000000000.txt").string();

    // Only the child installs the handler, so this test process keeps its own signal handling.
    pid_t child = fork();
    if (child == 0) {
        gx::ManualWallClock clock(1'700'000'000'000);
        gx::WallClock::set(&clock);
        if (crash::installInto(dir.string()) != path) _exit(3);
        crash();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    signal = WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove_all(dir);
    return text.str();
}

}  // namespace

TEST(CrashReport, FatalSignalWritesSignalAndBacktrace) {
    int signal = 0;
    std::string report = reportOfChild([] { raise(SIGABRT); }, signal);
    EXPECT_EQ(signal, SIGABRT);
    EXPECT_NE(report.find("signal 6 (SIGABRT)"), std::string::npos) << report;
    EXPECT_NE(report.find("backtrace:"), std::string::npos);
}

TEST(CrashReport, AStackOverflowStillWritesItsReport) {
#ifdef GLIM_TEST_UNDER_ASAN
    GTEST_SKIP() << "the address sanitizer keeps its own alternate stack and reports overflows itself";
#endif
    int signal = 0;
    std::string report = reportOfChild(
        [] {
            // A small stack overflows in a moment.
            rlimit limit{1 << 20, 1 << 20};
            setrlimit(RLIMIT_STACK, &limit);
            recurseForever(0);
        },
        signal);
    EXPECT_EQ(signal, SIGSEGV);
    EXPECT_NE(report.find("signal 11 (SIGSEGV)"), std::string::npos) << report;
    EXPECT_NE(report.find("backtrace:"), std::string::npos);
}

TEST(CrashReport, NamesTheRecordingOfThePlayMovedBesideIt) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("glim-crash-recording-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "recordings");
    const fs::path recording = dir / "recordings" / "play-1700000000000.scn";
    std::ofstream(recording) << "launch 450x800 --level 1 --seed 3\nframes 16667\n";

    pid_t child = fork();
    if (child == 0) {
        gx::ManualWallClock clock(1'700'000'000'123);
        gx::WallClock::set(&clock);
        // Named before the handler is installed, as the desktop does: the move's target follows.
        crash::nameRecording(recording.string());
        crash::installInto(dir.string());
        if (crash::crashRecordingPath() != (dir / "crash-1700000000123.scn").string()) _exit(3);
        raise(SIGABRT);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    std::ifstream in(dir / "crash-1700000000123.txt");
    std::stringstream report;
    report << in.rdbuf();
    EXPECT_NE(report.str().find("recording: " + (dir / "crash-1700000000123.scn").string() + "\n"),
              std::string::npos)
        << report.str();
    EXPECT_FALSE(fs::exists(recording));
    std::ifstream moved(dir / "crash-1700000000123.scn");
    std::stringstream script;
    script << moved.rdbuf();
    EXPECT_EQ(script.str(), "launch 450x800 --level 1 --seed 3\nframes 16667\n");

    // A recording the player named stays where it is; without one the report names none.
    crash::nameRecording(recording.string(), false);
    EXPECT_EQ(crash::crashRecordingPath(), "");
    crash::nameRecording("");
    EXPECT_EQ(crash::crashRecordingPath(), "");
    fs::remove_all(dir);
}
