// The desktop game: the sandbox host in front of every launch, the recording of a window play in
// the writable folder (or where --record says), a crash report that names it, and the window or
// headless frame loop; and a recording played back in a window (--replay).
#pragma once

#include <functional>
#include <iosfwd>

#include "hosts/window/WindowOptions.h"

namespace gx::gl {
class GLRenderer;
}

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

struct ReplayHooks {
    bool hidden = false;
    // In real time (false: as fast as it runs).
    bool paced = true;
    bool skipUnchangedFrames = true;
    // After each frame, before it is shown: whether it was drawn, and the renderer to read it.
    std::function<void(bool drawn, gx::gl::GLRenderer& renderer)> afterFrame;
    // Where the dump lines go (standard output when null).
    std::ostream* dumps = nullptr;
};

// Plays the recording options.replay back in a window at the speed it was played, from a
// temporary writable folder (never the player's); the exit code is the scenario runner's.
int replayInWindow(const gx::desktop::WindowOptions& options, const ReplayHooks& hooks = {});

}  // namespace desktop
