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
#include "engine/base/Log.h"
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

constexpr const char* kUsage =
    "usage: glim-desktop [--size WxH] [--headless] [--screenshot FILE --frames N]\n"
    "                    [--record FILE | --replay FILE] [--verbose] [game flags]\n"
    "  --size WxH         window size in pixels (450x800)\n"
    "  --headless         no window: the game on the virtual clock (with --frames N)\n"
    "  --screenshot FILE  write the window's picture after --frames N frames (1) and end\n"
    "  --frames N         end after N frames\n"
    "  --record FILE      this play's recording goes to FILE (default: recordings/ in the data folder)\n"
    "  --replay FILE      play a recording back in the window; it runs in a folder of its own and\n"
    "                     offline, and touches neither the player's files nor the web service\n"
    "  --verbose          detail log lines too (the whole save document at every save)\n"
    "  --scenario FILE    run a scenario script headless instead of the game\n"
    "  -h, --help         print this and end\n"
    "game flags:\n"
    "  --level N          open level N at once    --map   open the map\n"
    "  --drop             with --level: start the opening drop at once\n"
    "  --seed N           piece colours from seed N\n"
    "The player's files live in $GLIM_DATA_DIR, else $XDG_DATA_HOME/glim, else ~/.local/share/glim.\n";

}  // namespace

int main(int argc, char** argv) {
    gx::desktop::WindowOptions options = gx::desktop::parseWindowOptions(argc, argv);
    // Before anything opens or writes: asking for help only prints.
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "glim-desktop: %s\n", options.error.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    gx::setLogVerbose(options.verbose);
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
