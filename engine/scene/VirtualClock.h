// Virtual time for tests and tools: one clock for frame time and wall-clock time. advance()
// moves the wall clock and runs whole frames of a fixed step through the Director's main loop.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/Clock.h"

namespace gx {

class VirtualClock : public WallClock {
public:
    explicit VirtualClock(float step = 1.0f / 60, int64_t startMillis = 1'700'000'000'000);
    // Uninstalls itself if installed.
    ~VirtualClock() override;
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    // Makes this the wall clock the game reads (WallClock::get()).
    void install();
    void uninstall();

    int64_t nowMillis() const override;

    // Runs as many whole frames as fit in `seconds` plus what earlier calls left over; each frame
    // first moves the wall clock by one step. While the Director's animation is stopped (the app
    // in the background) only the wall clock moves. Returns the number of frames run.
    int advance(double seconds);
    // Exactly `count` frames.
    void runFrames(int count);
    // Moves the wall clock alone (time passing while the game is closed).
    void advanceWallClock(double seconds);

    // The step of a frame `micros` long. Hosts measure real frames and recordings write them in
    // whole microseconds; both turn them into steps here, so a replay hands in the same floats.
    static float stepOfMicros(int64_t micros);
    // One frame of `step` seconds, whatever this clock's own step (a window host's measured frame,
    // or a recorded one played back); the wall clock moves with it.
    void runFrame(float step);
    // Called after every frame this clock runs, with its step (a window replay shows and paces
    // them); empty: none.
    void setFrameHook(std::function<void(float step)> hook) { m_frameHook = std::move(hook); }

    float getStep() const { return m_step; }
    // Seconds of virtual time since the clock was made.
    double getTime() const { return m_time; }

private:
    void frame();
    void frameOf(float step);

    float m_step;
    int64_t m_startMillis;
    double m_time = 0;
    double m_wallOffset = 0;
    double m_pending = 0;
    bool m_installed = false;
    std::function<void(float)> m_frameHook;
};

}  // namespace gx
