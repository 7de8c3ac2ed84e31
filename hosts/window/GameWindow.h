// The game's desktop window: resizable like any desktop window; a resize changes only where the
// launch canvas is drawn inside it (WindowInput follows the size), never the canvas itself.
#pragma once

#include <string>

namespace gx::gl {
class GLWindow;
}

namespace gx::desktop {

// Below this many points a side the board is too small to play; the window stops shrinking there.
constexpr int kMinimumWindowSide = 160;

// Opens `window` at width x height points, resizable; false (logged) when it cannot be opened.
bool openGameWindow(gl::GLWindow& window, int width, int height, bool hidden);

// Starts SDL's video; "" when a window can be shown, else why not. Without a display SDL falls
// back to drivers that draw nowhere, and a window run on one would play invisibly at full speed;
// those count only when SDL_VIDEODRIVER names them.
std::string startVideo();
// What a run that needs a window prints when it gets none; returns the exit code 1.
int cannotOpenWindow(const char* reason);

}  // namespace gx::desktop
