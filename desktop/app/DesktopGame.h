// The desktop game: the sandbox host in front of every launch, the recording of a window play in
// the writable folder (or where --record says), a crash report that names it, and the window or
// headless frame loop.
#pragma once

#include <functional>

#include "hosts/window/WindowOptions.h"

namespace desktop {

class WindowRecorder;

struct PlayHooks {
    // Before each frame's window events are read, with the recorder when the play is recorded
    // (tests drive the window and take dumps here).
    std::function<void(int frame, WindowRecorder* recorder)> beforeFrame;
    bool skipUnchangedFrames = true;
};

// The game in a window (or headless with --headless) from the player's writable folder; returns
// the exit code. A window play is recorded unless the recording cannot be made (logged).
int playGame(const gx::desktop::WindowOptions& options, const PlayHooks& hooks = {});

}  // namespace desktop
