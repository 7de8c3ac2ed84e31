// glim-autoplay: plays levels headless with the bot and prints per-level statistics, or plays a
// campaign through the real screens.
// Usage: glim-autoplay --levels A-B --plays K --seed S --policy random|greedy [--frame SECONDS]
//        [--dump] (each play's final board as a scenario dump line on standard error)
//        glim-autoplay --campaign A-B [--seed S] [--policy random|greedy] [--frame SECONDS]
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "Autoplay.h"
#include "Campaign.h"
#include "hosts/headless/HeadlessGame.h"
#include "engine/base/Log.h"

namespace {

int usage() {
    std::cerr << "usage: glim-autoplay --levels A-B --plays K --seed S --policy random|greedy [--frame SECONDS] [--dump]\n"
                 "       glim-autoplay --campaign A-B [--seed S] [--policy random|greedy] [--frame SECONDS]\n";
    return 2;
}

bool parseRange(const std::string& s, int& a, int& b) {
    size_t dash = s.find('-');
    char* end = nullptr;
    a = static_cast<int>(std::strtol(s.c_str(), &end, 10));
    if (end == s.c_str()) return false;
    if (dash == std::string::npos) {
        b = a;
        return *end == '\0';
    }
    b = static_cast<int>(std::strtol(s.c_str() + dash + 1, &end, 10));
    return *end == '\0' && a >= 1 && b >= a && b <= 9999;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1, last = 1, plays = 10;
    uint32_t seed = 1;
    float frame = 0.05f;
    autoplay::Policy policy = autoplay::Policy::Greedy;
    bool dump = false;
    bool campaign = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--dump") {
            dump = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        std::string value = argv[++i];
        if (arg == "--levels" || arg == "--campaign") {
            if (!parseRange(value, first, last)) return usage();
            campaign = arg == "--campaign";
            if (campaign && last > 100) return usage();
        } else if (arg == "--plays") {
            plays = std::atoi(value.c_str());
            if (plays < 1) return usage();
        } else if (arg == "--seed") {
            seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (arg == "--policy") {
            if (!autoplay::parsePolicy(value, policy)) return usage();
        } else if (arg == "--frame") {
            frame = std::strtof(value.c_str(), nullptr);
            if (!(frame > 0 && frame <= 0.5f)) return usage();
        } else {
            return usage();
        }
    }
    gx::setLogEnabled(false);
    scenario::HeadlessGame game(frame);
    if (campaign) {
        const autoplay::CampaignResult result = autoplay::playCampaign(game, first, last, policy, seed);
        autoplay::printCampaign(std::cout, result);
        return result.finished == result.total ? 0 : 1;
    }
    autoplay::printHeader(std::cout);
    for (int level = first; level <= last; ++level) {
        autoplay::LevelStats stats;
        stats.level = level;
        auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < plays; ++k) {
            stats.add(autoplay::playOnce(game, level, policy, seed + static_cast<uint32_t>(k) * 7919u +
                                                                  static_cast<uint32_t>(level) * 104729u));
            if (dump) std::cerr << scenario::writeDump(game.dumpState()) << "\n";
        }
        stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        autoplay::printStats(std::cout, stats);
    }
    return 0;
}
