// System and injectable wall clocks.
// One clock is current at a time, so tests and the virtual clock can stand in for the system's.
#include "engine/base/Clock.h"

#include <chrono>

namespace gx {
namespace {
SystemWallClock g_system;
WallClock* g_current = &g_system;
}  // namespace

WallClock& WallClock::get() { return *g_current; }
void WallClock::set(WallClock* clock) { g_current = clock ? clock : &g_system; }

int64_t SystemWallClock::nowMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace gx
