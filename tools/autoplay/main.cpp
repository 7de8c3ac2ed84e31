// glim-autoplay: plays levels headless with the bot and prints per-level statistics.
// Usage: glim-autoplay --levels A-B --plays K --seed S --policy random|greedy [--frame SECONDS]
//        [--dump] (each play's final board as a scenario dump line on standard error)
//        [--record-dir DIR] (each play as a scenario script that replays it)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "Autoplay.h"
#include "hosts/headless/HeadlessGame.h"
#include "hosts/headless/Recording.h"
#include "engine/base/Log.h"
#include "engine/scene/VirtualClock.h"

namespace {

int usage() {
    std::cerr << "usage: glim-autoplay --levels A-B --plays K --seed S --policy random|greedy [--frame SECONDS] [--dump]"
                 " [--record-dir DIR]\n";
    return 2;
}

// Where play k of a level is recorded.
std::string recordingPath(const std::string& folder, int level, int play) {
    char name[64];
    std::snprintf(name, sizeof name, "level-%03d-play-%03d.scn", level, play);
    return (std::filesystem::path(folder) / name).string();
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
    std::string recordDir;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--dump") {
            dump = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        std::string value = argv[++i];
        if (arg == "--levels") {
            if (!parseRange(value, first, last)) return usage();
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
        } else if (arg == "--record-dir") {
            if (value.empty()) return usage();
            recordDir = value;
        } else {
            return usage();
        }
    }
    // Frames of whole microseconds, as a recording writes them (0.05 s stays 0.05 s).
    const int64_t frameMicros = std::llround(static_cast<double>(frame) * 1e6);
    frame = gx::VirtualClock::stepOfMicros(frameMicros);
    if (!recordDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(recordDir, ec);
        if (ec) {
            std::cerr << "glim-autoplay: cannot make " << recordDir << ": " << ec.message() << "\n";
            return 1;
        }
    }
    gx::setLogEnabled(false);
    autoplay::printHeader(std::cout);
    for (int level = first; level <= last; ++level) {
        autoplay::LevelStats stats;
        stats.level = level;
        auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < plays; ++k) {
            // Each play starts from a fresh launch, so that it depends on its seed alone and its
            // recording, which starts from one, replays it.
            scenario::HeadlessGame game(frame);
            const uint32_t playSeed = seed + static_cast<uint32_t>(k) * 7919u + static_cast<uint32_t>(level) * 104729u;
            scenario::RecordingWriter writer;
            if (!recordDir.empty() && writer.open(recordingPath(recordDir, level, k))) {
                writer.comment("glim-autoplay: level " + std::to_string(level) + ", play " + std::to_string(k) +
                               ", seed " + std::to_string(playSeed) + ", policy " + autoplay::policyName(policy));
                writer.comment("Replay it headless: ./glim scenario FILE; in a window: ./glim play --replay FILE");
                writer.command("framestep " + std::to_string(frameMicros));
                game.record(&writer);
            }
            stats.add(autoplay::playOnce(game, level, policy, playSeed));
            if (writer.isOpen()) {
                game.record(nullptr);
                writer.dumpWithExpects(game.dumpState());
                writer.close();
            }
            if (dump) std::cerr << scenario::writeDump(game.dumpState()) << "\n";
        }
        stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        autoplay::printStats(std::cout, stats);
    }
    return 0;
}
