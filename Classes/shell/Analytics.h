// The analytics reports of the game (start, background/foreground, levels, item purchases and uses,
// payments). The desktop build has no analytics service: every report is a debug log line.
#pragma once

#include <deque>
#include <string>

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

    // The latest reports, oldest first, as "<event> <details>" (at most 64 kept), so tests and the
    // bot can check what was reported.
    static const std::deque<std::string>& recentEvents() { return s_recent; }
    static void clearRecentEvents() { s_recent.clear(); }
    static bool isStarted() { return s_started; }

private:
    static void report(const std::string& line);
    static std::deque<std::string> s_recent;
    static bool s_started;
};
