// Debug log sink: one formatted line at a time to standard error.
// GLIM_QUIET in the environment silences it from the first line on (test runs, tools).
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace gx {
namespace {
std::atomic<bool> g_enabled{std::getenv("GLIM_QUIET") == nullptr};
std::atomic<bool> g_verbose{false};
}  // namespace

void setLogEnabled(bool enabled) { g_enabled = enabled; }
bool isLogEnabled() { return g_enabled; }
void setLogVerbose(bool verbose) { g_verbose = verbose; }
bool isLogVerbose() { return g_verbose; }

void log(const char* format, ...) {
    if (!g_enabled) return;
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // One fprintf per line keeps lines from different threads whole.
    std::fprintf(stderr, "glim: %s\n", line);
}

}  // namespace gx
