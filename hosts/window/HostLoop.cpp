// Windowed and headless runs of the application: launch, the frame loop (real time paced to the
// Director's frame interval in the window, the virtual clock headless), screenshots and tear-down.
#include "hosts/window/HostLoop.h"
#include "hosts/window/GameWindow.h"
#include "hosts/window/WindowInput.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/Application.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLWindow.h"
#include "engine/scene/Director.h"
#include "engine/scene/VirtualClock.h"

namespace gx::desktop {

namespace {

// argv for the application: the program name and the flags the host did not consume.
class ArgList {
public:
    explicit ArgList(const std::vector<std::string>& args) : m_storage(args) {
        for (std::string& a : m_storage) m_pointers.push_back(a.data());
        m_pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(m_storage.size()); }
    char** argv() { return m_pointers.data(); }

private:
    std::vector<std::string> m_storage;
    std::vector<char*> m_pointers;
};

std::unique_ptr<Application> launch(const WindowOptions& options, ApplicationFactory makeApp) {
    ArgList args(options.passThrough);
    std::unique_ptr<Application> app(makeApp ? makeApp(args.argc(), args.argv()) : nullptr);
    if (!app) {
        log("desktop: no application was made");
        return nullptr;
    }
    if (!app->applicationDidFinishLaunching()) {
        log("desktop: the application did not launch");
        return nullptr;
    }
    return app;
}

// Everything that holds textures or programs goes before the renderer that made them.
void tearDown(std::unique_ptr<Application>& app) {
    Director& director = Director::getInstance();
    director.reset();
    app.reset();
    director.reset();
    SpriteFrameCache::getInstance().removeAllSpriteFrames();
    ShaderCache::getInstance().releasePrograms();
    director.getTextureCache()->removeAllTextures();
    director.setRenderer(nullptr);
    clearFontCache();
}

// Printed whatever GLIM_QUIET says: the run ends here, and the player needs to know why.
int cannotOpenWindow(const char* reason) {
    std::fprintf(stderr, "glim-desktop: cannot open a window: %s; use --headless to run without one\n",
                 reason);
    return 1;
}

// Without a display SDL falls back to drivers that draw nowhere; a window run on one would play
// invisibly at full speed. They count only when SDL_VIDEODRIVER names them.
bool drawsNowhere(const char* driver) {
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !asked || !std::strstr(asked, driver);
}

}  // namespace

int runWindowed(const WindowOptions& options, ApplicationFactory makeApp) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return cannotOpenWindow(SDL_GetError());
    if (const char* driver = SDL_GetCurrentVideoDriver(); drawsNowhere(driver)) {
        std::string reason =
            std::string("no display to show it on (SDL found only its ") + driver + " video driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
        return cannotOpenWindow(reason.c_str());
    }
    gl::GLWindow window;
    if (!openGameWindow(window, options.width, options.height, false)) return cannotOpenWindow(SDL_GetError());
    auto renderer = std::make_unique<gl::GLRenderer>();
    if (!renderer->init()) return cannotOpenWindow("the OpenGL renderer did not start");
    Director& director = Director::getInstance();
    int dw = 0, dh = 0;
    window.drawableSize(dw, dh);
    director.setFrameSize(static_cast<float>(dw), static_cast<float>(dh));
    director.setRenderer(renderer.get());

    std::unique_ptr<Application> app = launch(options, makeApp);
    int code = app ? 0 : 1;
    if (app) {
        WindowInput host(window, *app);
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        int frame = 0;
        while (!director.isEndRequested() && host.pumpEvents()) {
            Uint64 start = SDL_GetPerformanceCounter();
            // Real frame time, capped so a stall (a debugger, a dragged window) is not one giant step.
            float dt = static_cast<float>(std::min(0.25, static_cast<double>(start - last) / frequency));
            last = start;
            director.mainLoop(dt);
            ++frame;
            if (!options.screenshot.empty() && frame >= options.frames) {
                Image shot = renderer->readFrame();
                if (!writePng(shot, options.screenshot)) code = 1;
                else log("desktop: wrote %s after %d frames", options.screenshot.c_str(), frame);
                break;
            }
            if (options.frames > 0 && frame >= options.frames) break;
            window.swap();
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
            double interval = director.getAnimationInterval();
            if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
        }
    }
    tearDown(app);
    renderer.reset();
    return code;
}

int runHeadless(const WindowOptions& options, ApplicationFactory makeApp) {
    Director& director = Director::getInstance();
    director.setRenderer(nullptr);
    director.setFrameSize(static_cast<float>(options.width), static_cast<float>(options.height));
    VirtualClock clock;
    clock.install();
    std::unique_ptr<Application> app = launch(options, makeApp);
    int code = app ? 0 : 1;
    if (app) {
        if (options.frames == 0) log("desktop: headless run until the application ends (--frames N stops it)");
        int frame = 0;
        while (!director.isEndRequested() && (options.frames == 0 || frame < options.frames)) {
            clock.runFrames(1);
            ++frame;
        }
    }
    tearDown(app);
    clock.uninstall();
    return code;
}

}  // namespace gx::desktop
