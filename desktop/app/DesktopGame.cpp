// The desktop's two ways to play: the game itself, recorded, and a recording played back.
#include "desktop/app/DesktopGame.h"

#include <SDL.h>

#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "app/AppDelegate.h"
#include "desktop/app/WindowRecorder.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLWindow.h"
#include "engine/scene/Director.h"
#include "hosts/headless/HeadlessGame.h"
#include "hosts/headless/Recording.h"
#include "hosts/headless/RecordingFolder.h"
#include "hosts/headless/ScenarioRunner.h"
#include "hosts/sandbox/SandboxHost.h"
#include "hosts/window/FrameSkipRenderer.h"
#include "hosts/window/GameWindow.h"
#include "hosts/window/HostLoop.h"
#include "shell/CrashHandler.h"
#include "shell/Screen.h"
#include "shell/host/GameHost.h"

namespace desktop {

namespace {

bool hasFlag(const std::vector<std::string>& args, const char* flag) {
    for (const std::string& a : args)
        if (a == flag) return true;
    return false;
}

// The sandbox host a new process of the game finds: its save encoder and its answers, made anew
// for every launch, as a relaunched process would.
class HostSlot {
public:
    ~HostSlot() { reset(); }
    void reset() {
        GameHost::install(nullptr);
        m_host.reset();
    }
    void renew() {
        reset();
        m_host = std::make_unique<SandboxHost>(gx::FileUtils::getInstance().getWritablePath());
        GameHost::install(m_host.get());
        m_host->attachToScheduler();
    }
    SandboxHost* get() const { return m_host.get(); }

private:
    std::unique_ptr<SandboxHost> m_host;
};

}  // namespace

int playGame(const gx::desktop::WindowOptions& given, const PlayHooks& hooks) {
    gx::desktop::WindowOptions options = given;
    HostSlot host;
    if (options.headless) {
        host.renew();
        return gx::desktop::runHeadless(options, createGlimApplication);
    }

    const std::string folder = gx::FileUtils::getInstance().getWritablePath();
    const std::string path = options.record.empty()
                                 ? scenario::recordings::preparePlayRecording(folder, gx::WallClock::get().nowMillis())
                                 : options.record;
    scenario::RecordingWriter writer;
    const bool recording = !path.empty() && writer.open(path);
    if (recording) {
        // A recorded play draws its pieces from a seed the recording keeps.
        if (!hasFlag(options.passThrough, "--seed")) {
            options.passThrough.push_back("--seed");
            options.passThrough.push_back(std::to_string(std::random_device{}()));
        }
        writer.comment("Glim: a window play, recorded as it was played.");
        writer.comment("Replay it headless: ./glim scenario FILE; in a window: ./glim play --replay FILE");
        crash::nameRecording(path, options.record.empty());
        gx::log("desktop: recording this play to %s", path.c_str());
    }
    WindowRecorder recorder(writer, [&host] { return host.get(); });
    gx::desktop::WindowHooks windowHooks;
    windowHooks.observer = recording ? &recorder : nullptr;
    windowHooks.skipUnchangedFrames = hooks.skipUnchangedFrames;
    windowHooks.beforeLaunch = [&host] {
        host.reset();
        scenario::clearProcessTotals();
        host.renew();
        return true;
    };
    if (hooks.beforeFrame)
        windowHooks.beforeFrame = [&](int frame) { hooks.beforeFrame(frame, recording ? &recorder : nullptr); };
    const int code = gx::desktop::runWindowed(options, createGlimApplication, windowHooks);
    host.reset();
    crash::nameRecording("");
    writer.close();
    if (recording) gx::log("desktop: this play's recording is %s", path.c_str());
    return code;
}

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
    const int code = scenario::runScenarioFile(options.replay, hooks.dumps ? *hooks.dumps : std::cout, std::cerr, run);
    if (closed) gx::log("desktop: the replay was closed before its end");
    frames.forget();
    gx::desktop::releaseRendererResources();
    renderer.reset();
    return code;
}

}  // namespace desktop
