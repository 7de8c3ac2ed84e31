// Window events to engine input: the left mouse button is one finger (positions in design units),
// Escape and Backspace are the Back key, minimising and restoring are background and foreground,
// and a resize moves the canvas inside the window (the bars beside it take no touches).
#pragma once

#include <SDL.h>

#include "engine/base/Types.h"
#include "engine/event/Event.h"

namespace gx {
class Application;
namespace gl {
class GLWindow;
}
}  // namespace gx

namespace gx::desktop {

class WindowInput {
public:
    WindowInput(gl::GLWindow& window, Application& app) : m_window(window), m_app(app) {}

    // Handles every pending event; false when the window was closed.
    bool pumpEvents();
    void handle(const SDL_Event& event);

    bool isInBackground() const { return m_background; }
    // Window coordinates (points, origin top-left) to design units (origin bottom-left).
    Vec2 toDesign(int x, int y) const;
    // True when window point (x, y) shows the canvas rather than a bar beside it.
    bool isOnCanvas(int x, int y) const;

private:
    void touch(TouchPhase phase, int x, int y);
    void handleWindow(const SDL_WindowEvent& event);

    gl::GLWindow& m_window;
    Application& m_app;
    bool m_fingerDown = false;
    bool m_background = false;
};

}  // namespace gx::desktop
