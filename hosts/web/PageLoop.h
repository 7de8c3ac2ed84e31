// The browser page's way of running the application: a WebGL 1 context on the page's canvas, the
// OpenGL renderer drawing only frames that changed, and one game frame per animation frame of the
// browser on real time (the browser stops them while the page is hidden).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/Application.h"

namespace gx::web {

struct PageOptions {
    std::string canvas = "#canvas";
    // argv for the application: the program's name first, then the game's flags.
    std::vector<std::string> args;
    // Draw a frame only when it differs from the last one drawn.
    bool skipUnchangedFrames = true;
};

// Starts the application and hands the page's main loop to the browser; returns at once (the
// loop goes on after main() returns). False (logged) when there is no WebGL or no application.
bool runInPage(const PageOptions& options, ApplicationFactory makeApp);

// Makes a WebGL 1 context current on `canvas` (runInPage does; runs that draw outside the page's
// loop, the scenario scripts, call it themselves); false (logged) when the browser gives none.
bool startWebGL(const std::string& canvas);

// The Back key pressed and released in the running game (the browser's back gesture); false when
// no game runs.
bool pressBack();

// Frames run and drawn so far, and whether the game is in the background (the page's benchmarks
// and tests read them).
struct PageCounts {
    unsigned long long frames = 0, drawn = 0;
    double frameMillis = 0;   // the last frame's work on the page's thread, start to end
    double workMillis = 0;    // the same, summed over every frame so far
    bool background = false;  // the page is hidden: the game is in the background
};
PageCounts pageCounts();

}  // namespace gx::web
