// Opening the game's window: the OpenGL window with vertical sync, made resizable with a minimum
// size once it exists.
#include "hosts/window/GameWindow.h"

#include <SDL.h>

#include "engine/render/gl/GLWindow.h"

namespace gx::desktop {

bool openGameWindow(gl::GLWindow& window, int width, int height, bool hidden) {
    if (!window.create("Glim", width, height, hidden, true)) return false;
    SDL_SetWindowResizable(window.window(), SDL_TRUE);
    SDL_SetWindowMinimumSize(window.window(), kMinimumWindowSide, kMinimumWindowSide);
    return true;
}

}  // namespace gx::desktop
