// What the window host hands the game, told to an observer just before the game gets it (the
// desktop writes it down as a recording, so a crash in the middle of any of it is in the file).
// All in engine terms: frame lengths in whole microseconds, touches in design units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/event/Event.h"

namespace gx::desktop {

class HostObserver {
public:
    virtual ~HostObserver() = default;
    // The first launch: a canvas of width x height pixels and the game's flags (argv[0] left out).
    virtual void launching(int /*width*/, int /*height*/, const std::vector<std::string>& /*flags*/) {}
    // The wall clock moves on alone: the start time, time in the background, a stall's rest.
    virtual void wallClockMoved(int64_t /*micros*/) {}
    virtual void frame(int64_t /*micros*/) {}
    virtual void touch(TouchPhase /*phase*/, const Vec2& /*at*/) {}
    virtual void key(KeyCode /*code*/, bool /*pressed*/) {}
    virtual void background() {}
    virtual void foreground() {}
    virtual void resized(int /*width*/, int /*height*/) {}
    // The game ends as a closed process would and launches again with the same flags.
    virtual void restarting() {}
    // The session ends (window closed, frames done); the game still runs for a last look.
    virtual void ending() {}
};

}  // namespace gx::desktop
