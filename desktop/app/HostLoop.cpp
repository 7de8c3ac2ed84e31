// Windowed and headless runs of the application: SDL events become touches (mouse = one finger,
// in design units), the Back key (Escape, Backspace) and background/foreground changes (minimise,
// restore); frames get real time in the window and virtual time headless.
#include "desktop/app/HostLoop.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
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
    // The pointers are taken only after every string has been copied, because changing m_storage
    // later could leave them dangling. The closing null makes argv()[argc()] null, as in a normal
    // main, and argc() does not count it.
    explicit ArgList(const std::vector<std::string>& args) : m_storage(args) {
        for (std::string& a : m_storage) m_pointers.push_back(a.data());
        m_pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(m_storage.size()); }
    char** argv() { return m_pointers.data(); }

private:
    // m_pointers points into these strings, so a copied ArgList would still point at the strings
    // of the first one.
    std::vector<std::string> m_storage;
    std::vector<char*> m_pointers;
};

// Null means the launch failed, and the reason is already logged. The ArgList dies when this
// returns, so an argv pointer kept by the application would dangle.
std::unique_ptr<Application> launch(const WindowOptions& options) {
    ArgList args(options.passThrough);
    std::unique_ptr<Application> app(createGlimApplication(args.argc(), args.argv()));
    if (!app) {
        log("desktop: the game made no application");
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
    // Also runs after a failed launch, when app is null and app.reset() does nothing. The second
    // director.reset() comes after the application's destructor, so it covers whatever that
    // destructor left in the director. The caller destroys the renderer only after this, when the
    // director no longer points to it.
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

// Turns SDL events into calls on the dispatcher and the application. It borrows both references,
// so it must be gone before tearDown destroys the application; runWindowed keeps it in an inner
// block for that.
class WindowHost {
public:
    WindowHost(gl::GLWindow& window, Application& app) : m_window(window), m_app(app) {}

    // False when the window was closed.
    bool pumpEvents() {
        SDL_Event e;
        // The whole queue is emptied before each frame. A quit returns at once and leaves later
        // events unhandled.
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) return false;
            handle(e);
        }
        return true;
    }

private:
    // SDL reports the mouse in window units, which differ from pixels on high-density screens.
    // With a window 400 wide and a drawable 800 wide, x = 100 becomes pixel 200. A window size of
    // zero skips the scaling, which would divide by zero.
    Vec2 toDesign(int x, int y) const {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(m_window.window(), &ww, &wh);
        m_window.drawableSize(dw, dh);
        float px = ww > 0 ? static_cast<float>(x) * dw / ww : static_cast<float>(x);
        float py = wh > 0 ? static_cast<float>(y) * dh / wh : static_cast<float>(y);
        return Director::getInstance().convertToGL(Vec2(px, py));
    }

    void touch(TouchPhase phase, int x, int y) {
        Director::getInstance().getEventDispatcher()->dispatchTouch(phase, toDesign(x, y));
    }

    static bool isBackKey(SDL_Keycode key) {
        return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                // A second press while the finger is down is ignored, so each Began is followed by
                // one Ended or Cancelled before the next Began.
                if (e.button.button == SDL_BUTTON_LEFT && !m_fingerDown && !m_background) {
                    m_fingerDown = true;
                    touch(TouchPhase::Began, e.button.x, e.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                // Moves with no button held are dropped, since a touch screen has no hovering
                // finger.
                if (m_fingerDown) touch(TouchPhase::Moved, e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                // A release after the touch was cancelled by minimising finds m_fingerDown false
                // and sends nothing.
                if (e.button.button == SDL_BUTTON_LEFT && m_fingerDown) {
                    m_fingerDown = false;
                    touch(TouchPhase::Ended, e.button.x, e.button.y);
                }
                break;
            case SDL_KEYDOWN:
                // SDL repeats key-down events while a key is held; only the first one counts as a
                // press.
                if (!e.key.repeat && isBackKey(e.key.keysym.sym)) {
                    Director::getInstance().getEventDispatcher()->dispatchKey(KeyCode::Back, true);
                }
                break;
            case SDL_KEYUP:
                if (isBackKey(e.key.keysym.sym)) {
                    Director::getInstance().getEventDispatcher()->dispatchKey(KeyCode::Back, false);
                }
                break;
            case SDL_WINDOWEVENT:
                handleWindow(e.window);
                break;
            default:
                break;
        }
    }

    void handleWindow(const SDL_WindowEvent& w) {
        // m_background pairs the two calls. RESTORED also comes when a maximised window shrinks
        // back, and SHOWN when it first appears; without the flag these would report a return from
        // a background never entered.
        if (w.event == SDL_WINDOWEVENT_MINIMIZED && !m_background) {
            if (m_fingerDown) {  // a finger cannot stay down on a hidden app
                m_fingerDown = false;
                // The window event carries no position, so the last known mouse position is used.
                // The cancel goes out before the application is told about the background.
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                touch(TouchPhase::Cancelled, x, y);
            }
            m_background = true;
            m_app.applicationDidEnterBackground();
        } else if ((w.event == SDL_WINDOWEVENT_RESTORED || w.event == SDL_WINDOWEVENT_SHOWN) && m_background) {
            m_background = false;
            m_app.applicationWillEnterForeground();
        } else if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            int dw = 0, dh = 0;
            m_window.drawableSize(dw, dh);
            // A zero size is ignored and the last usable frame size stays.
            if (dw > 0 && dh > 0) Director::getInstance().setFrameSize(static_cast<float>(dw), static_cast<float>(dh));
        }
    }

    gl::GLWindow& m_window;
    Application& m_app;
    // True from Began until Ended or Cancelled.
    bool m_fingerDown = false;
    bool m_background = false;
};

}  // namespace

int runWindowed(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        log("desktop: no video (%s)", SDL_GetError());
        return 1;
    }
    gl::GLWindow window;
    if (!window.create("Glim", options.width, options.height, false, true)) return 1;
    // Declared after the window, so on an early return the renderer is destroyed first, while the
    // window still exists.
    auto renderer = std::make_unique<gl::GLRenderer>();
    if (!renderer->init()) return 1;
    Director& director = Director::getInstance();
    int dw = 0, dh = 0;
    // The frame size is the drawable's, in pixels, which may differ from the requested width and
    // height. It and the renderer are set before launch, so the application can use both while it
    // starts.
    window.drawableSize(dw, dh);
    director.setFrameSize(static_cast<float>(dw), static_cast<float>(dh));
    director.setRenderer(renderer.get());

    std::unique_ptr<Application> app = launch(options);
    int code = app ? 0 : 1;
    if (app) {
        WindowHost host(window, *app);
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        int frame = 0;
        while (!director.isEndRequested() && host.pumpEvents()) {
            Uint64 start = SDL_GetPerformanceCounter();
            // Real frame time, capped so a stall (a debugger, a dragged window) is not one giant step.
            float dt = static_cast<float>(std::min(0.25, static_cast<double>(start - last) / frequency));
            // Time runs from start to start, so the previous frame's swap and delay count. After a
            // two-second stall dt is 0.25 and the other 1.75 seconds are dropped, not made up
            // later.
            last = start;
            director.mainLoop(dt);
            ++frame;
            // The picture is read before the swap, after which the back buffer's contents are
            // undefined. With frames at 0 it is taken after the first frame.
            if (!options.screenshot.empty() && frame >= options.frames) {
                Image shot = renderer->readFrame();
                if (!writePng(shot, options.screenshot)) code = 1;
                else log("desktop: wrote %s after %d frames", options.screenshot.c_str(), frame);
                break;
            }
            // Zero frames means no limit.
            if (options.frames > 0 && frame >= options.frames) break;
            window.swap();
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
            double interval = director.getAnimationInterval();
            // The swap is part of the time spent, so waiting for the display there shortens the
            // delay. At 1/60 second with 4 ms spent, 12.67 ms remain and the cast makes it 12.
            if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
        }
    }
    tearDown(app);
    renderer.reset();
    return code;
}

int runHeadless(const WindowOptions& options) {
    Director& director = Director::getInstance();
    director.setRenderer(nullptr);
    director.setFrameSize(static_cast<float>(options.width), static_cast<float>(options.height));
    VirtualClock clock;
    // Installed before the launch and removed after tearDown, so the application starts, runs and
    // is destroyed under the virtual clock.
    clock.install();
    std::unique_ptr<Application> app = launch(options);
    int code = app ? 0 : 1;
    if (app) {
        if (options.frames == 0) log("desktop: headless run until the application ends (--frames N stops it)");
        int frame = 0;
        while (!director.isEndRequested() && (options.frames == 0 || frame < options.frames)) {
            // One frame at a time, so a request to end is noticed before the next one.
            clock.runFrames(1);
            ++frame;
        }
    }
    tearDown(app);
    clock.uninstall();
    return code;
}

}  // namespace gx::desktop
