// The analytics reports of the game (start, background/foreground, levels, item purchases and uses,
// payments): each is a debug log line and, while the player shares play statistics, a report queued
// in the writable folder and sent in batches to the game's own service by the transport the app
// layer installs.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "shell/StatsQueue.h"

// How batches reach the service: one at a time; the queue keeps each batch until it is taken.
class StatsTransport {
public:
    enum class Result { Pending, Taken, Failed };
    virtual ~StatsTransport() = default;
    // Whether a batch may be sent now (online, a service named).
    virtual bool ready() const = 0;
    virtual void send(const std::string& install, const StatsBatch& batch) = 0;
    // The last send's outcome, polled on the main thread.
    virtual Result poll() = 0;
};

class Analytics {
public:
    // The application key used when settings.json gives none (24 lowercase hexadecimal characters).
    static constexpr const char* kDefaultAppKey = "7a3e1b6c2d9f0e4a8b5c1d7e";

    static void startWithAppkey(const std::string& appKey, const std::string& channel);
    // The service's own per-frame tick, scheduled on the engine's scheduler at launch.
    static void mainLoop(float dt);
    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();

    static void startLevel(const std::string& level);
    static void finishLevel(const std::string& level);
    static void failLevel(const std::string& level);
    static void buy(const std::string& item, int amount, double price);
    static void use(const std::string& item, int amount, double price);
    static void pay(double cash, int source, double coin);
    // A payment for an item rather than leaves (the five more moves).
    static void pay(double cash, int source, const std::string& item, int amount, double price);

    // Play statistics: on, reports are queued and sent; off, nothing is collected or sent and the
    // queue is emptied at once. Set by the save record's switch.
    static void setSharing(bool on);
    static bool isSharing() { return s_sharing; }
    // Reads the queue of an earlier run (at start-up, once the writable folder is known).
    static void loadQueue();
    // Forgets the queue in memory (the file stays): nothing is queued until the next loadQueue().
    static void unloadQueue() { s_queue = StatsQueue(); }
    static void setTransport(std::unique_ptr<StatsTransport> transport);
    static StatsQueue& queue() { return s_queue; }
    // Seconds between batches while reports wait, and after a failed send (doubling up to ten times
    // as long while the service stays away).
    static constexpr float kSendEvery = 20;
    // Sends what waits at once (going to the background does this too).
    static void flush();

    // The latest reports, oldest first, as "<event> <details>" (at most 64 kept), so tests and the
    // bot can check what was reported.
    static const std::deque<std::string>& recentEvents() { return s_recent; }
    static void clearRecentEvents() { s_recent.clear(); }
    static bool isStarted() { return s_started; }

private:
    static void report(const std::string& line, StatsReport stats);
    static void trySend();
    static std::deque<std::string> s_recent;
    static bool s_started;
    static bool s_sharing;
    static bool s_sending;
    static float s_wait;
    static float s_backoff;
    static StatsQueue s_queue;
    static std::unique_ptr<StatsTransport> s_transport;
};
