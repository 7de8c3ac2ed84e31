// Opening the game's window: the OpenGL window with vertical sync, made resizable with a minimum
// size once it exists.
#include "hosts/window/GameWindow.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "engine/render/gl/GLWindow.h"

namespace gx::desktop {

namespace {

bool drawsNowhere(const char* driver) {
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !asked || !std::strstr(asked, driver);
}

}  // namespace

std::string startVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return SDL_GetError();
    if (const char* driver = SDL_GetCurrentVideoDriver(); drawsNowhere(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
        return std::string("no display to show it on (SDL found only its ") + driver + " video driver)";
    }
    return "";
}

// Printed whatever GLIM_QUIET says: the run ends here, and the player needs to know why.
int cannotOpenWindow(const char* reason) {
    std::fprintf(stderr, "glim-desktop: cannot open a window: %s; use --headless to run without one\n",
                 reason);
    return 1;
}

bool openGameWindow(gl::GLWindow& window, int width, int height, bool hidden) {
    if (!window.create("Glim", width, height, hidden, true)) return false;
    SDL_SetWindowResizable(window.window(), SDL_TRUE);
    SDL_SetWindowMinimumSize(window.window(), kMinimumWindowSide, kMinimumWindowSide);
    return true;
}

}  // namespace gx::desktop
