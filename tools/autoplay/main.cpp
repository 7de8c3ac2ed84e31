// glim-autoplay: plays levels headless with the bot and prints per-level statistics, or plays a
// campaign through the real screens.
// Usage: glim-autoplay --levels A-B --plays K --seed S --policy random|greedy|casual [--frame SECONDS]
//        [--jobs N] [--stages DIR] [--plays-out FILE] [--tools N] [--lessons] [--dump] [--record-dir DIR]
//        glim-autoplay --campaign A-B [--seed S] [--policy random|greedy|casual] [--frame SECONDS]
//        glim-autoplay --campaign A-B --installs N [--quit P] ...: N installs, each online with play
//        statistics on, each giving up after a level with chance P (the service the settings name)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "Autoplay.h"
#include "Campaign.h"
#include "PlayPool.h"
#include "engine/base/Log.h"
#include "engine/scene/VirtualClock.h"
#include "hosts/headless/HeadlessGame.h"

namespace {

// Returns 2 so that a caller can write `return usage()`; main keeps 1 for runs that started and
// failed.
int usage() {
    std::cerr << "usage: glim-autoplay --levels A-B --plays K --seed S --policy random|greedy|casual "
                 "[--frame SECONDS]\n"
                 "                     [--jobs N] [--stages DIR] [--plays-out FILE] [--tools N] [--lessons] "
                 "[--dump]\n"
                 "                     [--record-dir DIR]\n"
                 "       glim-autoplay --campaign A-B [--seed S] [--policy random|greedy|casual] [--frame "
                 "SECONDS]\n"
                 "                     [--installs N [--quit P]]\n";
    return 2;
}

// Takes "A-B" or a lone "A", which stands for A-A, within 1 to 9999. For "3-7" the first strtol
// stops at the dash with 3 and the second reads 7 from just after it. "-5" is refused because its
// first number is -5, below 1. `a` and `b` may already be changed when it returns false, so use
// them only on true.
bool parseRange(const std::string& s, int& a, int& b) {
    size_t dash = s.find('-');
    char* end = nullptr;
    a = static_cast<int>(std::strtol(s.c_str(), &end, 10));
    if (end == s.c_str()) return false;
    if (dash == std::string::npos) {
        b = a;
        return *end == '\0' && a >= 1 && a <= 9999;
    }
    b = static_cast<int>(std::strtol(s.c_str() + dash + 1, &end, 10));
    return *end == '\0' && a >= 1 && b >= a && b <= 9999;
}

// Writes `out` only on success, so a refused value leaves the caller's default alone. Empty text
// fails because strtol consumes nothing, "10x" because text is left over, and a number too big for
// long because strtol clamps it to a limit outside lo..hi.
bool parseCount(const std::string& s, int lo, int hi, int& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

// Reads the whole command line first, then takes one of three routes: many installs, a single
// campaign, or the pooled plays with their statistics. Exits with 2 for bad arguments, 1 for a
// failed or unfinished run and 0 otherwise.
int main(int argc, char** argv) {
    int first = 1, last = 1, plays = 10;
    uint32_t seed = 1;
    autoplay::PoolOptions options;
    bool dump = false;
    std::string playsOut;
    bool campaign = false;
    int installs = 0;
    double quit = 0.08;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--dump") {
            dump = true;
            continue;
        }
        if (arg == "--lessons") {
            options.lessons = true;
            continue;
        }
        // Every option from here on takes a value, so flags without one must be handled above, or
        // they would swallow the next argument.
        if (i + 1 >= argc) return usage();
        std::string value = argv[++i];
        // Both options fill the same range, and the later one decides the mode: "--campaign 1-5
        // --levels 2-3" plays levels 2 to 3 through the pool.
        if (arg == "--levels" || arg == "--campaign") {
            if (!parseRange(value, first, last)) return usage();
            campaign = arg == "--campaign";
            if (campaign && last > 100) return usage();
        } else if (arg == "--plays") {
            if (!parseCount(value, 1, 1000000, plays)) return usage();
        } else if (arg == "--seed") {
            seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (arg == "--policy") {
            if (!autoplay::parsePolicy(value, options.policy)) return usage();
        } else if (arg == "--frame") {
            options.frame = std::strtof(value.c_str(), nullptr);
            // Written as a negated test so that NaN is refused too; text without a number reads as
            // 0 and fails here as well.
            if (!(options.frame > 0 && options.frame <= 0.5f)) return usage();
        } else if (arg == "--jobs") {
            if (!parseCount(value, 1, 1024, options.workers)) return usage();
        } else if (arg == "--stages") {
            options.stagesDir = value;
        } else if (arg == "--tools") {
            // 0 is not the same as leaving the option out: the default of -1 keeps the bot off
            // tools, while 0 still switches the report to its tool form.
            if (!parseCount(value, 0, 999, options.toolStock)) return usage();
        } else if (arg == "--plays-out") {
            playsOut = value;
        } else if (arg == "--installs") {
            if (!parseCount(value, 1, 100000, installs)) return usage();
        } else if (arg == "--quit") {
            char* end = nullptr;
            quit = std::strtod(value.c_str(), &end);
            // With 0 every install goes on to the last level.
            if (end == value.c_str() || *end != '\0' || !(quit >= 0 && quit < 1)) return usage();
        } else if (arg == "--record-dir") {
            if (value.empty()) return usage();
            options.recordDir = value;
        } else {
            return usage();
        }
    }
    if (dump && options.workers > 1) {
        std::cerr << "glim-autoplay: --dump shows the boards of one process; use it with --jobs 1\n";
        return 2;
    }
    // Frames of whole microseconds, as a recording writes them (0.05 s stays 0.05 s).
    options.frame = gx::VirtualClock::stepOfMicros(std::llround(static_cast<double>(options.frame) * 1e6));
    if (!options.recordDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.recordDir, ec);
        if (ec) {
            std::cerr << "glim-autoplay: cannot make " << options.recordDir << ": " << ec.message() << "\n";
            return 1;
        }
    }
    gx::setLogEnabled(false);
    if (campaign && installs > 0) {
        return autoplay::playInstalls(std::cout, first, last, options.policy, seed, installs, quit,
                                      options.frame)
                   ? 0
                   : 1;
    }
    // Only reached without --campaign. The test waits until parsing is over because --installs may
    // come before --campaign on the command line.
    if (installs > 0) return usage();
    if (campaign) {
        scenario::HeadlessGame game(options.frame);
        const autoplay::CampaignResult result =
            autoplay::playCampaign(game, first, last, options.policy, seed);
        autoplay::printCampaign(std::cout, result);
        return result.finished == result.total ? 0 : 1;
    }
    autoplay::keepScratchInMemory();
    if (dump) {
        // Dumps go to standard error, which keeps the statistics on standard output free of them.
        options.afterPlay = [](const scenario::HeadlessGame& game) {
            std::cerr << scenario::writeDump(game.dumpState()) << "\n";
        };
    }

    std::vector<autoplay::PlayJob> jobs;
    // The report below walks levels and plays in this same nesting, so change both together. With
    // levels 3-4 and 10 plays, play 2 of level 4 is job 12.
    for (int level = first; level <= last; ++level)
        for (int k = 0; k < plays; ++k) jobs.push_back({level, k, autoplay::playSeed(seed, level, k)});
    std::vector<autoplay::TimedResult> results;
    std::string error;
    if (!autoplay::playAll(jobs, options, results, error)) {
        std::cerr << "glim-autoplay: " << error << "\n";
        return 1;
    }

    std::ofstream each;
    if (!playsOut.empty()) {
        // Opened only after the plays have succeeded, so a failed run leaves an earlier file as it
        // was.
        each.open(playsOut, std::ios::trunc);
        if (!each) {
            std::cerr << "glim-autoplay: cannot write " << playsOut << "\n";
            return 1;
        }
        autoplay::printPlayHeader(each);
    }
    autoplay::printHeader(std::cout, options.toolStock >= 0, options.lessons);
    size_t i = 0;
    for (int level = first; level <= last; ++level) {
        autoplay::LevelStats stats;
        stats.level = level;
        // `i` runs on across levels, matching the flat job list; resetting it would count the
        // first level's results again.
        for (int k = 0; k < plays; ++k, ++i) {
            stats.add(results[i].result);
            // Sums each play's own time, so with several workers the total can exceed the time
            // that really passed.
            stats.seconds += results[i].seconds;
            if (each.is_open())
                autoplay::printPlay(each, jobs[i].level, jobs[i].play, jobs[i].seed, results[i].result);
        }
        autoplay::printStats(std::cout, stats, options.toolStock >= 0, options.lessons);
    }
    // Flushing here brings out write errors, such as a full disk, that the destructor would
    // swallow; a write that failed earlier is caught too, since the stream stays in its failed
    // state.
    if (each.is_open() && !each.flush()) {
        std::cerr << "glim-autoplay: cannot write " << playsOut << "\n";
        return 1;
    }
    return 0;
}
