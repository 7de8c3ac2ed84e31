// Desktop stand-in for the analytics service: reports become debug log lines and a short history.
// A phone build would forward the same calls to its analytics SDK.
#include "shell/Analytics.h"

#include <cstdio>

#include "engine/base/Log.h"

std::deque<std::string> Analytics::s_recent;
bool Analytics::s_started = false;

namespace {
constexpr size_t kRecentLimit = 64;
}

void Analytics::report(const std::string& line) {
    gx::log("analytics: %s", line.c_str());
    s_recent.push_back(line);
    while (s_recent.size() > kRecentLimit) s_recent.pop_front();
}

void Analytics::startWithAppkey(const std::string& appKey, const std::string& channel) {
    s_started = true;
    report("start key=" + appKey + " channel=" + channel);
}

void Analytics::mainLoop(float) {}

void Analytics::applicationDidEnterBackground() { report("background"); }
void Analytics::applicationWillEnterForeground() { report("foreground"); }

void Analytics::startLevel(const std::string& level) { report("startLevel " + level); }
void Analytics::finishLevel(const std::string& level) { report("finishLevel " + level); }
void Analytics::failLevel(const std::string& level) { report("failLevel " + level); }

void Analytics::buy(const std::string& item, int amount, double price) {
    char line[160];
    std::snprintf(line, sizeof line, "buy %s amount=%d price=%g", item.c_str(), amount, price);
    report(line);
}

void Analytics::use(const std::string& item, int amount, double price) {
    char line[160];
    std::snprintf(line, sizeof line, "use %s amount=%d price=%g", item.c_str(), amount, price);
    report(line);
}

void Analytics::pay(double cash, int source, double coin) {
    char line[160];
    std::snprintf(line, sizeof line, "pay cash=%g source=%d coin=%g", cash, source, coin);
    report(line);
}

void Analytics::pay(double cash, int source, const std::string& item, int amount, double price) {
    char line[200];
    std::snprintf(line, sizeof line, "pay cash=%g source=%d item=%s amount=%d price=%g", cash, source,
                  item.c_str(), amount, price);
    report(line);
}
