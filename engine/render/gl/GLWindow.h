// An SDL window with an OpenGL 2.1 context: the desktop application's window, and a hidden one
// for window tests and benchmarks that draw offscreen.
#pragma once

#include <SDL.h>

namespace gx::gl {

class GLWindow {
public:
    GLWindow() = default;
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // Initialises SDL video if needed; false (logged) when no window or context can be made.
    bool create(const char* title, int width, int height, bool hidden, bool vsync);
    void swap();
    // The drawable size in pixels (may differ from the window size on high-density screens).
    void drawableSize(int& width, int& height) const;

    SDL_Window* window() const { return m_window; }

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};

}  // namespace gx::gl
