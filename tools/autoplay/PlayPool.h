// Plays a list of (level, play) jobs on one or more worker processes. Every play is seeded by
// its own job and starts from a freshly opened board, so its result is the same whichever
// worker plays it and whatever that worker played before: the results, returned in job order,
// do not depend on the number of workers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Autoplay.h"

namespace autoplay {

struct PlayJob {
    int level = 0;
    int play = 0;  // index of the play within its level
    uint32_t seed = 0;
};

// The seed of play k of a level: base + 7919 k + 104729 level.
uint32_t playSeed(uint32_t base, int level, int play);

struct PoolOptions {
    Policy policy = Policy::Greedy;
    float frame = 0.05f;
    // Stage files to play instead of the built ones: stagesDir/stage_N for each level that has one.
    std::string stagesDir;
    int workers = 1;
    // Tools each play starts with, and uses (playOnce); below 0 the bot never touches a tool.
    int toolStock = -1;
    // Every play is a first visit: a lesson level's cover comes up and the bot follows it.
    bool lessons = false;
    // Where each play is written as a recording (level-LLL-play-KKK.scn); "" for none. A recorded
    // play gets a game of its own, freshly launched, as its replay starts.
    std::string recordDir;
    // Called after every play with the game still showing its final board (one worker only).
    std::function<void(const scenario::HeadlessGame&)> afterPlay;
};

struct TimedResult {
    PlayResult result;
    double seconds = 0;  // wall-clock time of the play on its worker
};

// Plays every job; false with `error` set when a worker failed (its plays have no result).
bool playAll(const std::vector<PlayJob>& jobs, const PoolOptions& options, std::vector<TimedResult>& out,
             std::string& error);

}  // namespace autoplay
