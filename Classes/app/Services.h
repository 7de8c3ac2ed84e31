// The game's long-lived services in their launch order, and the one start-up and shut-down that
// every entry point shares: the app, the headless driver and the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace services {

struct Options {
    // Piece colours from a fixed seed (repeatable runs) instead of the random device.
    std::optional<uint32_t> randomSeed;
    // The online services reach the web service. Off for runs that repeat or simulate plays (a
    // scenario without online commands, a replayed recording, the bot): those must never send a
    // recorded player's old record over the cloud copy. Off, every request fails as if refused.
    bool online = true;
};

struct Service {
    const char* name;
    void (*start)(const Options& options);
    void (*stop)();  // undoes start, so that a later start begins from nothing
};

// The services in launch order; each may use those before it.
const std::vector<Service>& list();

// Starts every service in launch order (a second call first stops what runs).
void startAll(const Options& options = {});
// Stops every service in reverse order. Stops are safe without a start, so this also clears
// services a test made by hand.
void stopAll();
bool running();

}  // namespace services
