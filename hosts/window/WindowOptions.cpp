// Parsing of the desktop application's own flags (--size, --headless, --screenshot, --frames,
// --record, --replay, --verbose, --help);
// values out of range are refused with a message, unknown flags are kept for the game.
#include "hosts/window/WindowOptions.h"

#include <cstdlib>
#include <cstring>

namespace gx::desktop {

namespace {

bool parseInt(const char* text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // A number too large for long comes back from strtol as LONG_MAX and fails the upper limit.
    // `out` is written only on success, so a refused value leaves the default in place.
    if (end == text || *end != '\0' || v < 0 || v > 100000) return false;  // "12abc" is a typo, not 12
    out = static_cast<int>(v);
    return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int pw = 0, ph = 0;
    std::string a = text.substr(0, x), b = text.substr(x + 1);
    // The digit test is stricter than strtol, which would take leading spaces or a plus sign.
    // "450x800x2" splits at the first x, and the second half "800x2" is refused here.
    if (a.empty() || b.empty() || a.find_first_not_of("0123456789") != std::string::npos ||
        b.find_first_not_of("0123456789") != std::string::npos)
        return false;
    if (!parseInt(a.c_str(), pw) || !parseInt(b.c_str(), ph) || pw < 16 || ph < 16 || pw > 16384 ||
        ph > 16384)
        return false;
    w = pw;
    h = ph;
    return true;
}

}  // namespace

WindowOptions parseWindowOptions(int argc, const char* const* argv) {
    WindowOptions o;
    o.passThrough.push_back(argc > 0 && argv[0] ? argv[0] : "glim-desktop");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--size") {
            if (!hasValue || !parseSize(argv[++i], o.width, o.height))
                o.error = "--size needs WxH (e.g. 450x800)";
        } else if (arg == "--screenshot") {
            if (!hasValue || std::strlen(argv[i + 1]) == 0) o.error = "--screenshot needs a file name";
            else o.screenshot = argv[++i];
        } else if (arg == "--record" || arg == "--replay") {
            if (!hasValue || std::strlen(argv[i + 1]) == 0) o.error = arg + " needs a file name";
            else (arg == "--record" ? o.record : o.replay) = argv[++i];
        } else if (arg == "--frames") {
            if (!hasValue || !parseInt(argv[++i], o.frames) || o.frames < 1)
                o.error = "--frames needs a count of 1 or more";
        } else {
            o.passThrough.push_back(arg);
        }
    }
    if (o.error.empty() && o.headless && !o.screenshot.empty()) {
        o.error = "--screenshot needs a window: the headless renderer draws nothing";
    }
    if (o.error.empty() && o.headless && (!o.record.empty() || !o.replay.empty())) {
        o.error = "--record and --replay need a window (a recording plays headless with --scenario FILE)";
    }
    if (o.error.empty() && !o.record.empty() && !o.replay.empty())
        o.error = "--record and --replay do not go together";
    if (o.error.empty() && !o.screenshot.empty() && o.frames == 0) o.frames = 1;
    return o;
}

}  // namespace gx::desktop
