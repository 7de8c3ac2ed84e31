// Window events to engine input: the left mouse button is one finger (positions in design units),
// Escape and Backspace are the Back key, minimising and restoring are background and foreground,
// and a resize moves the canvas inside the window (the bars beside it take no touches). F5 asks
// the host to restart the game. An observer hears each of them just before the game does.
#pragma once

#include <SDL.h>

#include <functional>

#include "engine/base/Types.h"
#include "engine/event/Event.h"

namespace gx {
class Application;
namespace gl {
class GLWindow;
}
}  // namespace gx

namespace gx::desktop {

class HostObserver;

class WindowInput {
public:
    WindowInput(gl::GLWindow& window, Application& app) : m_window(window), m_app(&app) {}

    // The application after a restart.
    void setApplication(Application& app) { m_app = &app; }
    void setObserver(HostObserver* observer) { m_observer = observer; }
    // Runs just before the game comes back to the foreground (the host brings its clock up to date).
    void setBeforeForeground(std::function<void()> hook) { m_beforeForeground = std::move(hook); }

    // Handles every pending event; false when the window was closed.
    bool pumpEvents();
    // Waits up to `timeoutMs` for an event, then handles every pending one; false when closed.
    bool waitEvents(int timeoutMs);
    void handle(const SDL_Event& event);

    bool isInBackground() const { return m_background; }
    // F5 was pressed since the last call (a restart of the game is asked for).
    bool takeRestartRequest();
    // The window was uncovered or shown since the last call: the next frame must be drawn.
    bool takeExposed();
    // Lifts a finger held down as a cancelled touch (before a restart or the background).
    void cancelTouch();
    // Window coordinates (points, origin top-left) to design units (origin bottom-left).
    Vec2 toDesign(int x, int y) const;
    // True when window point (x, y) shows the canvas rather than a bar beside it.
    bool isOnCanvas(int x, int y) const;

private:
    void touch(TouchPhase phase, int x, int y);
    void key(bool pressed);
    void handleWindow(const SDL_WindowEvent& event);

    gl::GLWindow& m_window;
    Application* m_app;
    HostObserver* m_observer = nullptr;
    std::function<void()> m_beforeForeground;
    bool m_fingerDown = false;
    int m_fingerX = 0, m_fingerY = 0;  // where the finger was last seen
    bool m_background = false;
    bool m_restartAsked = false;
    bool m_exposed = false;
};

}  // namespace gx::desktop
