// Fatal-signal handler writing a plain-text crash report. Everything it needs (the path, a stack of
// its own, the loaded unwinder) is prepared at installation: the handler only calls async-signal-safe
// functions.
#include "shell/CrashHandler.h"

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define GLIM_HAS_BACKTRACE 1
#else
// The browser's C library has neither an unwinder nor alternate signal stacks (a fault in
// WebAssembly traps into the page, which logs it): a report there goes without a backtrace.
#define GLIM_HAS_BACKTRACE 0
#endif
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

const int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

std::string& reportPath() {
    static std::string path;
    return path;
}

char g_path[1024];
// The recording, and where a crash moves it: paths prepared outside the handler.
char g_recording[1024];
char g_recordingMoved[1024];
bool g_moveRecording = true;

// The moved recording sits beside the report: crash-<ms>.txt -> crash-<ms>.scn.
void prepareMovedRecording() {
    g_recordingMoved[0] = '\0';
    const size_t length = std::strlen(g_path);
    if (!g_moveRecording || g_recording[0] == '\0' || length < 4 ||
        std::strcmp(g_path + length - 4, ".txt") != 0)
        return;
    std::memcpy(g_recordingMoved, g_path, length - 4);
    std::memcpy(g_recordingMoved + length - 4, ".scn", 5);
}

// A crash from a stack overflow has no stack left to run the handler on: it runs on this one,
// made at installation. Bigger than SIGSTKSZ, which leaves too little room for the unwinder.
void installAlternateStack() {
    static char* stack = nullptr;
    static size_t size = 0;
    if (!stack) {
        size = std::max<size_t>(SIGSTKSZ, 64 * 1024);
        stack = new char[size];
    }
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = size;
    alternate.ss_flags = 0;
#if GLIM_HAS_BACKTRACE
    if (sigaltstack(&alternate, nullptr) != 0) gx::log("crash handler: no alternate signal stack");
#endif
}

void writeText(int fd, const char* text) {
    ssize_t ignored = write(fd, text, strlen(text));
    (void)ignored;
}

// Signal number as decimal without printf (not async-signal-safe).
void writeNumber(int fd, int value) {
    char digits[16];
    int n = 0;
    if (value < 0) value = -value;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 15);
    char out[16];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = '\0';
    writeText(fd, out);
}

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGBUS:
            return "SIGBUS";
        default:
            return "?";
    }
}

void onFatalSignal(int sig) {
    int fd = open(g_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        writeText(fd, "glim crash\nsignal ");
        writeNumber(fd, sig);
        writeText(fd, " (");
        writeText(fd, signalName(sig));
        writeText(fd, ")\nbacktrace:\n");
        if (g_recording[0] != '\0') {
            // Moved first, so that the report names the file as it is found afterwards.
            const bool moved = g_recordingMoved[0] != '\0' && rename(g_recording, g_recordingMoved) == 0;
            writeText(fd, "recording: ");
            writeText(fd, moved ? g_recordingMoved : g_recording);
            writeText(fd, "\n");
        }
#if GLIM_HAS_BACKTRACE
        void* frames[64];
        int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
#endif
        close(fd);
    }
    // Let the default action end the process with the same signal.
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

namespace crash {

const std::string& installInto(const std::string& folder) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += "crash-" + std::to_string(gx::WallClock::get().nowMillis()) + ".txt";
    if (path.size() >= sizeof g_path) {
        gx::log("crash handler: folder path too long, not installed");
        reportPath().clear();
        return reportPath();
    }
    std::memcpy(g_path, path.c_str(), path.size() + 1);
    reportPath() = path;
    prepareMovedRecording();

    // Load the unwinder now: backtrace() may allocate on its first call.
#if GLIM_HAS_BACKTRACE
    void* warmUp[2];
    backtrace(warmUp, 2);
#endif

    // The alternate stack belongs to the installing thread, the main thread, where the game runs.
    installAlternateStack();
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int sig : kSignals) sigaction(sig, &action, nullptr);
    return reportPath();
}

void nameRecording(const std::string& path, bool moveBesideReport) {
    g_recording[0] = '\0';
    g_moveRecording = moveBesideReport;
    if (path.size() >= sizeof g_recording) {
        gx::log("crash handler: recording path too long; a crash report will not name it");
    } else {
        std::memcpy(g_recording, path.c_str(), path.size() + 1);
    }
    prepareMovedRecording();
}

std::string crashRecordingPath() { return g_recordingMoved; }

}  // namespace crash

#if defined(__SANITIZE_ADDRESS__)
#define GLIM_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIM_UNDER_ASAN 1
#endif
#endif

const std::string& initExceptionHandler() {
#ifdef GLIM_UNDER_ASAN
    // Sanitizer builds keep the sanitizer's own, far more telling, crash reports.
    static const std::string none;
    return none;
#else
    static const std::string& installed = crash::installInto(gx::FileUtils::getInstance().getWritablePath());
    return installed;
#endif
}
