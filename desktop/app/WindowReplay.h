// A recording played back in a window (--replay): the scenario runner on a real window and the
// OpenGL renderer, its frames shown as they come and paced to the lengths they were recorded with.
#pragma once

#include <functional>
#include <iosfwd>

#include "hosts/window/WindowOptions.h"

namespace gx::gl {
class GLRenderer;
}

namespace desktop {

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
