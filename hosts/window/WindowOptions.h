// Command-line flags of the desktop application: window size, headless mode, screenshots and
// recordings; every flag it does not know is kept, in order, for the game (--level N, --scenario FILE).
#pragma once

#include <string>
#include <vector>

namespace gx::desktop {

struct WindowOptions {
    int width = 450;
    int height = 800;
    bool headless = false;
    std::string screenshot;  // PNG path; "" = none
    int frames = 0;          // 0 = run until closed
    std::string record;      // --record FILE: this play's recording goes there; "" = the writable folder's
    std::string replay;      // --replay FILE: plays a recording back in the window instead
    bool help = false;       // --help, -h: print the flags and exit, before anything else runs
    bool verbose = false;    // --verbose: detail log lines too (the whole save document at every save)
    std::vector<std::string> passThrough;  // argv[0] first, then the game's flags
    std::string error;                     // set when the flags cannot be used
};

WindowOptions parseWindowOptions(int argc, const char* const* argv);

}  // namespace gx::desktop
