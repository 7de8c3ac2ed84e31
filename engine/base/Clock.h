// The one source of wall-clock time for the engine and the game. Game code never reads the system
// clock directly, so tests and the bot can move time by hand (lives timer, save times, throttles).
#pragma once

#include <cstdint>

namespace gx {

class WallClock {
public:
    virtual ~WallClock() = default;
    // Milliseconds since the Unix epoch.
    virtual int64_t nowMillis() const = 0;
    // Whole seconds since the Unix epoch.
    int64_t nowSeconds() const { return nowMillis() / 1000; }

    // The clock in use; the system clock unless a test or tool installed another.
    static WallClock& get();
    // Installs a clock (not owned); nullptr restores the system clock.
    static void set(WallClock* clock);
};

class SystemWallClock : public WallClock {
public:
    int64_t nowMillis() const override;
};

// A wall clock that only moves when told to.
class ManualWallClock : public WallClock {
public:
    explicit ManualWallClock(int64_t startMillis = 1'700'000'000'000) : m_now(startMillis) {}
    int64_t nowMillis() const override { return m_now; }
    void setMillis(int64_t millis) { m_now = millis; }
    void advanceMillis(int64_t millis) { m_now += millis; }
    void advanceSeconds(double seconds) { m_now += static_cast<int64_t>(seconds * 1000.0); }

private:
    int64_t m_now;
};

}  // namespace gx
