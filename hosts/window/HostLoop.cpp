// Windowed and headless runs of the application: launch, the frame loop (real time paced to the
// Director's frame interval in the window, the virtual clock headless), screenshots and tear-down.
#include "hosts/window/HostLoop.h"
#include "hosts/window/FrameSkipRenderer.h"
#include "hosts/window/GameWindow.h"
#include "hosts/window/HostObserver.h"
#include "hosts/window/WindowInput.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
    // The pointers lead into the strings of m_storage, so argv() holds only as long as this object
    // does and the strings stay as they are. In launch() the list is a local, so an application
    // that needs its flags after launching has to copy them.
    explicit ArgList(const std::vector<std::string>& args) : m_storage(args) {
        for (std::string& a : m_storage) m_pointers.push_back(a.data());
        // A null pointer closes the list, as in the argv of main(). argc() counts m_storage, so
        // the terminator is not counted: two strings give argc 2 and three pointers.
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
    // An empty factory and a factory that returns null end the same way, with a null result that
    // both run functions turn into exit code 1.
    std::unique_ptr<Application> app(makeApp ? makeApp(args.argc(), args.argv()) : nullptr);
    if (!app) {
        log("desktop: no application was made");
        return nullptr;
    }
    // On a failed launch the unique_ptr destroys the application during the return, while the
    // caller's renderer and clock still exist.
    if (!app->applicationDidFinishLaunching()) {
        log("desktop: the application did not launch");
        return nullptr;
    }
    return app;
}

// Everything that holds textures or programs goes before the renderer that made them.
void tearDown(std::unique_ptr<Application>& app) {
    Director& director = Director::getInstance();
    // The scene is dropped while the application still exists. releaseRendererResources() resets
    // the Director once more after the application is gone, and only then empties the caches.
    director.reset();
    app.reset();
    releaseRendererResources();
}

// Real time in whole microseconds since the loop began, from the performance counter.
class RealTime {
public:
    RealTime()
        : m_start(SDL_GetPerformanceCounter()),
          m_frequency(static_cast<double>(SDL_GetPerformanceFrequency())) {}
    int64_t micros() const {
        // The ticks are subtracted as integers first, so the division works on the elapsed time
        // and not on the counter's full value. With 10,000,000 ticks a second, 25 ticks are 2.5
        // microseconds and floor gives 2.
        return static_cast<int64_t>(
            std::floor(static_cast<double>(SDL_GetPerformanceCounter() - m_start) / m_frequency * 1e6));
    }

private:
    Uint64 m_start;
    double m_frequency;
};

// The game's wall clock in the window: a virtual clock moved by real time at frame starts (and
// when the game comes back from the background), told to the observer each time it moves, so that
// a replay moves its clock by the same amounts. It starts at the system's time.
class WindowClock {
public:
    explicit WindowClock(HostObserver* observer) : m_observer(observer) {
        m_clock.install();
        // The virtual clock is brought from its own reading to the system's time by one ordinary
        // move(), so the observer hears the start time as a clock move. The clock counts in
        // milliseconds here, hence the factor of 1000.
        const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        move(now - m_clock.nowMillis() * 1000);
    }
    ~WindowClock() { m_clock.uninstall(); }
    void move(int64_t micros) {
        // Zero and negative moves are dropped: the clock is not turned back and the observer hears
        // nothing of them.
        if (micros <= 0) return;
        if (m_observer) m_observer->wallClockMoved(micros);
        m_clock.advanceWallClock(static_cast<double>(micros) / 1e6);
    }
    void frame(int64_t micros) {
        // The observer and the clock get the same whole number of microseconds, so a recorded
        // frame can be repeated exactly without rounding a fraction of a second.
        if (m_observer) m_observer->frame(micros);
        m_clock.runFrame(VirtualClock::stepOfMicros(micros));
    }

private:
    VirtualClock m_clock;
    HostObserver* m_observer;
};

}  // namespace

void releaseRendererResources() {
    Director& director = Director::getInstance();
    // The scene goes before the caches it draws from, and the caches are emptied before
    // setRenderer(nullptr), so programs and textures are let go while the Director still has the
    // renderer that made them.
    director.reset();
    SpriteFrameCache::getInstance().removeAllSpriteFrames();
    ShaderCache::getInstance().releasePrograms();
    director.getTextureCache()->removeAllTextures();
    director.setRenderer(nullptr);
    clearFontCache();
}

int runWindowed(const WindowOptions& options, ApplicationFactory makeApp, const WindowHooks& hooks) {
    if (const std::string why = startVideo(); !why.empty()) return cannotOpenWindow(why.c_str());
    gl::GLWindow window;
    if (!openGameWindow(window, options.width, options.height, false))
        return cannotOpenWindow(SDL_GetError());
    auto renderer = std::make_unique<FrameSkipRenderer>();
    if (!renderer->init()) return cannotOpenWindow("the OpenGL renderer did not start");
    // This refers to the object `renderer` owns and must not be used after renderer.reset() at the
    // end.
    FrameSkipRenderer& frames = *renderer;
    frames.setSkipping(hooks.skipUnchangedFrames);
    Director& director = Director::getInstance();
    int dw = 0, dh = 0;
    // The Director's frame size is in drawable pixels. On a high-density display these can
    // outnumber the window points in the options, so the size is asked of the window.
    window.drawableSize(dw, dh);
    director.setFrameSize(static_cast<float>(dw), static_cast<float>(dh));
    director.setRenderer(renderer.get());
    HostObserver* observer = hooks.observer;

    // The clock exists before the first launch, so the application already starts on the window's
    // time, and the observer hears the start time before launching().
    WindowClock clock(observer);
    std::unique_ptr<Application> app;
    if (!hooks.beforeLaunch || hooks.beforeLaunch()) {
        // argv[0] is skipped with begin() + 1, which needs at least one entry in passThrough;
        // parseWindowOptions() puts the program name there first.
        if (observer)
            observer->launching(
                dw, dh, std::vector<std::string>(options.passThrough.begin() + 1, options.passThrough.end()));
        app = launch(options, makeApp);
    }
    int code = app ? 0 : 1;
    if (app) {
        WindowInput host(window, *app);
        host.setObserver(observer);
        RealTime real;
        // Real time the game's clock has been told about.
        int64_t told = real.micros();
        // Time spent in the background goes to the wall clock in one move. After 10 seconds away
        // the clock moves by 10,000,000 microseconds and `told` catches up, so the next frame's
        // step covers only the time since the return.
        host.setBeforeForeground([&] {
            const int64_t now = real.micros();
            clock.move(now - told);
            told = now;
        });
        int frame = 0;
        while (!director.isEndRequested()) {
            if (host.isInBackground()) {
                // Nothing runs in the background: sleep until the window says something.
                if (!host.waitEvents(100)) break;
                continue;
            }
            // If the events read next send the game to the background, the frame is skipped
            // without being counted, and this hook later runs again with the same number.
            if (hooks.beforeFrame) hooks.beforeFrame(frame);
            if (!host.pumpEvents()) break;
            if (host.isInBackground()) continue;
            if (host.takeExposed()) frames.redrawNext();
            if (host.takeRestartRequest()) {
                // The cancelled touch has to reach the old game before the Director is reset. From
                // app.reset() until setApplication() the host still points at the destroyed
                // application, so no event may be handled in between. `told` is left alone, so the
                // time the relaunch takes counts towards the next frame.
                host.cancelTouch();
                if (observer) observer->restarting();
                director.reset();
                app.reset();
                director.reset();
                frames.forget();
                if (hooks.beforeLaunch && !hooks.beforeLaunch()) break;
                app = launch(options, makeApp);
                if (!app) {
                    code = 1;
                    break;
                }
                host.setApplication(*app);
            }
            const int64_t start = real.micros();
            // The time since `told` is split between the two clock calls. After a stall of
            // 1,000,000 microseconds the wall clock moves by 750,000 and the frame gets 250,000.
            int64_t micros = start - told;
            told = start;
            if (micros > kMaxWindowFrameMicros) {
                clock.move(micros - kMaxWindowFrameMicros);
                micros = kMaxWindowFrameMicros;
            }
            // frame + 1 is the number of the frame about to run: with 3 frames asked for, the shot
            // is taken when `frame` is 2. redrawNext() makes sure this frame is drawn even if it
            // equals the last one.
            const bool shot = !options.screenshot.empty() && frame + 1 >= options.frames;
            if (shot) frames.redrawNext();
            clock.frame(micros);
            ++frame;
            if (shot) {
                Image picture = renderer->readFrame();
                if (!writePng(picture, options.screenshot)) code = 1;
                else log("desktop: wrote %s after %d frames", options.screenshot.c_str(), frame);
                break;
            }
            if (options.frames > 0 && frame >= options.frames) break;
            // A skipped frame left nothing new in the back buffer, whose contents are undefined
            // after a swap, so swapping then could show a wrong picture.
            if (frames.lastFrameDrawn()) window.swap();
            const double spent = static_cast<double>(real.micros() - start) / 1e6;
            const double interval = director.getAnimationInterval();
            // `spent` includes the swap, which may itself have waited for the display. At an
            // interval of 16.7 ms with 5 ms spent, the delay is 11.7 ms, cut to 11.
            if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
        }
        if (observer && app) observer->ending();
        log("desktop: %d frames, %llu of them drawn", frame,
            static_cast<unsigned long long>(frames.framesDrawn()));
    }
    // Kept frame state goes first, then the scene, application and caches, then the renderer. The
    // window is a local declared earlier, so it outlives them all.
    frames.forget();
    tearDown(app);
    renderer.reset();
    return code;
}

int runHeadless(const WindowOptions& options, ApplicationFactory makeApp) {
    Director& director = Director::getInstance();
    director.setRenderer(nullptr);
    director.setFrameSize(static_cast<float>(options.width), static_cast<float>(options.height));
    // The clock is installed before the launch and uninstalled after tearDown(), so the
    // application runs from start to destruction on virtual time.
    VirtualClock clock;
    clock.install();
    std::unique_ptr<Application> app = launch(options, makeApp);
    int code = app ? 0 : 1;
    if (app) {
        if (options.frames == 0)
            log("desktop: headless run until the application ends (--frames N stops it)");
        int frame = 0;
        // There is no delay in this loop: frames follow each other as fast as they can be
        // computed. With a frame count of 0 only the Director's end request stops it.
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
