// The desktop game, recorded: the recording opened and named before the launch, a fresh sandbox
// host for every launch, and the window loop told to write everything down.
#include "desktop/app/DesktopGame.h"

#include <memory>
#include <random>
#include <string>

#include "app/AppDelegate.h"
#include "desktop/app/WindowRecorder.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "hosts/headless/HeadlessGame.h"
#include "hosts/headless/Recording.h"
#include "hosts/headless/RecordingFolder.h"
#include "hosts/sandbox/SandboxHost.h"
#include "hosts/window/HostLoop.h"
#include "shell/CrashHandler.h"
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
    const std::string path = options.record.empty() ? scenario::recordings::preparePlayRecording(
                                                          folder, gx::WallClock::get().nowMillis())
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
        windowHooks.beforeFrame = [&](int frame) {
            hooks.beforeFrame(frame, recording ? &recorder : nullptr);
        };
    const int code = gx::desktop::runWindowed(options, createGlimApplication, windowHooks);
    host.reset();
    crash::nameRecording("");
    writer.close();
    if (recording) gx::log("desktop: this play's recording is %s", path.c_str());
    return code;
}

}  // namespace desktop
