// glim-web: the game in the browser page, or a scenario script. The page's loader
// (page/glim-page.js) has mounted the player's storage at /data, packed the asset tree at
// /resources and, when the page's service gave it settings, written them to /settings.json; it
// hands the game's flags as argv.
#include <emscripten/emscripten.h>

#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "browser/PageScenario.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "hosts/sandbox/SandboxHost.h"
#include "hosts/web/PageLoop.h"
#include "shell/host/GameHost.h"

namespace {

constexpr const char* kResources = "/resources/";
constexpr const char* kPlayerFolder = "/data/";
constexpr const char* kPageSettings = "/settings.json";

bool isFile(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
    gx::FileUtils& files = gx::FileUtils::getInstance();
    files.addSearchPath(kResources);
    files.setWritablePath(kPlayerFolder);
    if (isFile(kPageSettings)) setenv("GLIM_SETTINGS", kPageSettings, 1);

    // ?scenario=URL: the loader wrote the script, and --scenario FILE runs it instead of the game.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--scenario") return runPageScenario(argv[i + 1], "#canvas");

    std::vector<const char*> gameArgs(argv, argv + argc);
    const std::string refusal =
        AppDelegate::refusal(AppDelegate::parseOptions(static_cast<int>(gameArgs.size()), gameArgs.data()));
    if (!refusal.empty()) {
        std::fprintf(stderr, "glim-web: %s\n", refusal.c_str());
        return 2;
    }
    // The phone's services as on the desktop, configured by sandbox.json in the player's storage.
    static std::unique_ptr<SandboxHost> host;
    host = std::make_unique<SandboxHost>(files.getWritablePath());
    GameHost::install(host.get());
    host->attachToScheduler();

    gx::web::PageOptions options;
    options.args.assign(argv, argv + argc);
    if (!gx::web::runInPage(options, createGlimApplication)) return 1;
    return 0;
}

// The page's calls into the game.
extern "C" {

// The browser's back gesture.
EMSCRIPTEN_KEEPALIVE int glim_back() { return gx::web::pressBack() ? 1 : 0; }

// Frames run and drawn, the last frame's work and all frames' work in milliseconds, and whether the
// game is in the background, as JSON (the page's benchmarks and tests).
EMSCRIPTEN_KEEPALIVE const char* glim_status() {
    static std::string text;
    const gx::web::PageCounts counts = gx::web::pageCounts();
    char line[240];
    std::snprintf(
        line, sizeof line,
        "{\"frames\":%llu,\"drawn\":%llu,\"frameMillis\":%.3f,\"workMillis\":%.3f,\"background\":%s}",
        counts.frames, counts.drawn, counts.frameMillis, counts.workMillis,
        counts.background ? "true" : "false");
    text = line;
    return text.c_str();
}
}
