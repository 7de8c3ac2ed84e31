// The desktop host's two ways of running the application: a window with the OpenGL renderer at
// up to 60 frames a second on real time, or headless with the null renderer on the virtual clock.
#pragma once

#include <functional>

#include "engine/nodes/Application.h"
#include "hosts/window/WindowOptions.h"

namespace gx::desktop {

class HostObserver;

// The longest step a window frame hands the game: a stall (a debugger, a dragged window) is not
// one giant step; the rest of it moves the wall clock alone.
constexpr int64_t kMaxWindowFrameMicros = 250'000;

struct WindowHooks {
    // Hears everything the game is handed, just before it is (the desktop's recording).
    HostObserver* observer = nullptr;
    // Before every launch, the first and each restart (F5): what a new process of the game finds
    // ready (the host's services). False ends the run.
    std::function<bool()> beforeLaunch;
    // Before each frame's events are read, with the number of frames run so far (tests push
    // window events here).
    std::function<void(int frame)> beforeFrame;
    // Draw a frame only when it differs from the last one drawn.
    bool skipUnchangedFrames = true;
};

// Both run the application `makeApp` makes and return the process exit code. In the window the
// game's wall clock is real time read at the start of each frame (a recording repeats it), the
// game is relaunched in place on F5, and no frames run while it is in the background.
int runWindowed(const WindowOptions& options, ApplicationFactory makeApp, const WindowHooks& hooks = {});
int runHeadless(const WindowOptions& options, ApplicationFactory makeApp);

// Drops what holds textures, programs and fonts (the scene, the caches) and goes back to the null
// renderer: after the application is gone, before the OpenGL renderer that made them goes.
void releaseRendererResources();

}  // namespace gx::desktop
