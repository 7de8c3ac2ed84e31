// SDL window and GL context creation; a compatibility 2.1 context keeps the shaders GLES2-like
// (no vertex array objects needed, GLSL without a version line).
#include "engine/render/gl/GLWindow.h"

#include "engine/base/Log.h"

namespace gx::gl {

// The context goes before the window it was created for.
GLWindow::~GLWindow() {
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
}

bool GLWindow::create(const char* title, int width, int height, bool hidden, bool vsync) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("window: no video (%s)", SDL_GetError());
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before either call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!m_window) {
        log("window: cannot open %dx%d (%s)", width, height, SDL_GetError());
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        log("window: no OpenGL context (%s)", SDL_GetError());
        // The window stays in m_window after this failure and is released by the destructor.
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    // The swap interval applies to the current context, so this has to follow SDL_GL_MakeCurrent.
    // Its result is not checked: a driver that refuses the setting still yields a usable window.
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    return true;
}

void GLWindow::swap() {
    if (m_window) SDL_GL_SwapWindow(m_window);
}

// Both sizes are 0 when there is no window.
void GLWindow::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (m_window) SDL_GL_GetDrawableSize(m_window, &width, &height);
}

}  // namespace gx::gl
