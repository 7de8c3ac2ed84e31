// glim-desktop: parses the window flags, points the resource search path at the built assets and
// runs the game in a window (recorded) or headless, a scenario script, or a recording in a window.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "desktop/app/DesktopGame.h"
#include "desktop/app/WindowReplay.h"
#include "engine/platform/FileUtils.h"
#include "hosts/headless/ScenarioRunner.h"
#include "hosts/window/WindowOptions.h"

namespace {

// Resources: $GLIM_RESOURCE_DIR when set, else the build's resource folder.
void addResourcePaths() {
    const char* env = std::getenv("GLIM_RESOURCE_DIR");
    std::string folder = env && *env ? env : GLIM_RESOURCE_DIR;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    gx::FileUtils::getInstance().addSearchPath(folder);
}

}  // namespace

int main(int argc, char** argv) {
    gx::desktop::WindowOptions options = gx::desktop::parseWindowOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "glim-desktop: %s\n", options.error.c_str());
        std::fprintf(stderr,
                     "usage: glim-desktop [--size WxH] [--headless] [--screenshot FILE --frames N] "
                     "[--record FILE | --replay FILE] [game flags]\n");
        return 2;
    }
    addResourcePaths();
    // --scenario FILE runs a scenario script on the virtual clock instead of the game.
    for (size_t i = 1; i + 1 < options.passThrough.size(); ++i)
        if (options.passThrough[i] == "--scenario")
            return scenario::runScenarioFile(options.passThrough[i + 1], std::cout, std::cerr);
    if (!options.replay.empty()) return desktop::replayInWindow(options);
    // The game's flags are checked before a window opens or the sandbox writes anything.
    std::vector<const char*> gameArgs;
    for (const std::string& arg : options.passThrough) gameArgs.push_back(arg.c_str());
    const std::string refusal =
        AppDelegate::refusal(AppDelegate::parseOptions(static_cast<int>(gameArgs.size()), gameArgs.data()));
    if (!refusal.empty()) {
        std::fprintf(stderr, "glim-desktop: %s\n", refusal.c_str());
        return 2;
    }
    int code = desktop::playGame(options);
    // No SDL_Quit: the process ends here, and unloading the GL driver first would only turn its
    // one-time allocations into leak reports from an unknown module.
    return code;
}
