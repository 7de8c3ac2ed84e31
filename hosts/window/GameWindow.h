// The game's desktop window: resizable like any desktop window; a resize changes only where the
// launch canvas is drawn inside it (WindowInput follows the size), never the canvas itself.
#pragma once

namespace gx::gl {
class GLWindow;
}

namespace gx::desktop {

// Below this many points a side the board is too small to play; the window stops shrinking there.
constexpr int kMinimumWindowSide = 160;

// Opens `window` at width x height points, resizable; false (logged) when it cannot be opened.
bool openGameWindow(gl::GLWindow& window, int width, int height, bool hidden);

}  // namespace gx::desktop
