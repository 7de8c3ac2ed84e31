// The window replay: the runner's canvas matched to the window, a frame shown after each frame the
// runner runs (when it changed), real time kept, and a closed window ending the run.
#include "desktop/app/WindowReplay.h"

#include <SDL.h>

#include <iostream>
#include <memory>

#include "engine/base/Log.h"
#include "engine/render/gl/GLWindow.h"
#include "engine/scene/Director.h"
#include "hosts/headless/ScenarioRunner.h"
#include "hosts/window/FrameSkipRenderer.h"
#include "hosts/window/GameWindow.h"
#include "hosts/window/HostLoop.h"
#include "shell/Screen.h"

namespace desktop {

int replayInWindow(const gx::desktop::WindowOptions& options, const ReplayHooks& hooks) {
    if (const std::string why = gx::desktop::startVideo(); !why.empty())
        return gx::desktop::cannotOpenWindow(why.c_str());
    gx::gl::GLWindow window;
    if (!gx::desktop::openGameWindow(window, options.width, options.height, hooks.hidden))
        return gx::desktop::cannotOpenWindow(SDL_GetError());
    auto renderer = std::make_unique<gx::desktop::FrameSkipRenderer>();
    if (!renderer->init()) return gx::desktop::cannotOpenWindow("the OpenGL renderer did not start");
    gx::desktop::FrameSkipRenderer& frames = *renderer;
    frames.setSkipping(hooks.skipUnchangedFrames);
    gx::Director& director = gx::Director::getInstance();

    scenario::RunOptions run;
    // A recording without a launch (the bot's plays) runs on the runner's canvas: matched to the
    // window as glim-scenario --window does, the same design canvas for a window of this shape.
    run.afterSetup = [&] {
        int w = 0, h = 0;
        window.drawableSize(w, h);
        Screen* screen = Screen::init(static_cast<float>(w), static_cast<float>(h), false);
        director.setFrameSize(static_cast<float>(w), static_cast<float>(h));
        director.setDesignResolutionSize(screen->getScaledDesignedWidth(), screen->getScaledDesignedHeight(),
                                         gx::ResolutionPolicy::NoBorder);
        director.setRenderer(renderer.get());
    };
    run.onCanvas = [&](int width, int height) {
        SDL_SetWindowSize(window.window(), width, height);
        frames.redrawNext();
    };
    bool closed = false;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 begin = SDL_GetPerformanceCounter();
    double played = 0;
    run.afterFrame = [&](float step) {
        if (hooks.afterFrame) hooks.afterFrame(frames.lastFrameDrawn(), *renderer);
        if (frames.lastFrameDrawn()) window.swap();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) closed = true;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) frames.redrawNext();
        }
        played += step;
        if (!hooks.paced || closed) return;
        const double now = static_cast<double>(SDL_GetPerformanceCounter() - begin) / frequency;
        if (played > now) SDL_Delay(static_cast<Uint32>((played - now) * 1000.0));
    };
    run.stopRequested = [&] { return closed; };
    const int code =
        scenario::runScenarioFile(options.replay, hooks.dumps ? *hooks.dumps : std::cout, std::cerr, run);
    if (closed) gx::log("desktop: the replay was closed before its end");
    frames.forget();
    gx::desktop::releaseRendererResources();
    renderer.reset();
    return code;
}

}  // namespace desktop
