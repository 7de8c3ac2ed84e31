// The analytics reports: a debug log line and a short history for every report, and while the
// player shares play statistics, a queued report that the transport sends in batches.
#include "shell/Analytics.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

std::deque<std::string> Analytics::s_recent;
bool Analytics::s_started = false;
bool Analytics::s_sharing = true;
bool Analytics::s_sending = false;
float Analytics::s_wait = 0;
float Analytics::s_backoff = Analytics::kSendEvery;
StatsQueue Analytics::s_queue;
std::unique_ptr<StatsTransport> Analytics::s_transport;

namespace {
constexpr size_t kRecentLimit = 64;
// A full batch goes without waiting for the timer.
constexpr size_t kSendAtOnce = StatsQueue::kBatchSize;

StatsReport stats(const char* event, const std::string& subject = "", int amount = 0, double value = 0) {
    return StatsReport{gx::WallClock::get().nowMillis(), event, subject, amount, value};
}
}  // namespace

void Analytics::report(const std::string& line, StatsReport stats) {
    gx::log("analytics: %s", line.c_str());
    s_recent.push_back(line);
    while (s_recent.size() > kRecentLimit) s_recent.pop_front();
    if (!s_sharing || !s_queue.isLoaded()) return;
    s_queue.add(std::move(stats));
    if (s_queue.size() >= kSendAtOnce) trySend();
}

void Analytics::startWithAppkey(const std::string& appKey, const std::string& channel) {
    s_started = true;
    report("start key=" + appKey + " channel=" + channel, stats("start", channel));
}

void Analytics::loadQueue() { s_queue.load(); }

void Analytics::setTransport(std::unique_ptr<StatsTransport> transport) {
    s_transport = std::move(transport);
    s_sending = false;
    s_wait = 0;
    s_backoff = kSendEvery;
}

void Analytics::setSharing(bool on) {
    if (on == s_sharing) return;
    s_sharing = on;
    gx::log("analytics: play statistics %s", on ? "shared" : "not shared; the queue is emptied");
    if (!on) {
        // An answer still on its way is dropped: its batch is gone from the queue.
        s_sending = false;
        s_queue.clear();
    }
}

void Analytics::trySend() {
    if (!s_sharing || s_sending || !s_transport || !s_transport->ready()) return;
    StatsBatch batch;
    if (!s_queue.batch(batch)) return;
    s_sending = true;
    s_transport->send(s_queue.installId(), batch);
}

void Analytics::flush() {
    s_wait = 0;
    trySend();
}

void Analytics::mainLoop(float dt) {
    if (!s_transport) return;
    if (s_sending) {
        switch (s_transport->poll()) {
            case StatsTransport::Result::Pending:
                return;
            case StatsTransport::Result::Taken: {
                StatsBatch sent;
                if (s_queue.batch(sent)) s_queue.acknowledge(sent.id);
                s_sending = false;
                s_backoff = kSendEvery;
                // More may wait behind a full batch: the next goes on the next frame.
                s_wait = s_queue.size() > 0 ? kSendEvery : 0;
                break;
            }
            case StatsTransport::Result::Failed:
                // The batch stays, with its id, for the next try; the service may be away for a while.
                s_sending = false;
                s_backoff = std::min(s_backoff * 2, kSendEvery * 10);
                s_wait = 0;
                break;
        }
    }
    if (s_queue.size() == 0) return;
    s_wait += dt;
    if (s_wait >= s_backoff) {
        s_wait = 0;
        trySend();
    }
}

void Analytics::applicationDidEnterBackground() {
    report("background", stats("background"));
    flush();
}
void Analytics::applicationWillEnterForeground() { report("foreground", stats("foreground")); }

void Analytics::startLevel(const std::string& level) {
    report("startLevel " + level, stats("levelStart", level));
}
void Analytics::finishLevel(const std::string& level) {
    report("finishLevel " + level, stats("levelFinish", level));
}
void Analytics::failLevel(const std::string& level) {
    report("failLevel " + level, stats("levelFail", level));
}

void Analytics::buy(const std::string& item, int amount, double price) {
    char line[160];
    std::snprintf(line, sizeof line, "buy %s amount=%d price=%g", item.c_str(), amount, price);
    report(line, stats("buy", item, amount, price));
}

void Analytics::use(const std::string& item, int amount, double price) {
    char line[160];
    std::snprintf(line, sizeof line, "use %s amount=%d price=%g", item.c_str(), amount, price);
    report(line, stats("use", item, amount, price));
}

void Analytics::pay(double cash, int source, double coin) {
    char line[160];
    std::snprintf(line, sizeof line, "pay cash=%g source=%d coin=%g", cash, source, coin);
    report(line, stats("pay", std::to_string(source), static_cast<int>(coin), cash));
}

void Analytics::pay(double cash, int source, const std::string& item, int amount, double price) {
    char line[200];
    std::snprintf(line, sizeof line, "pay cash=%g source=%d item=%s amount=%d price=%g", cash, source,
                  item.c_str(), amount, price);
    // No leaves come with it: the service counts the cash, and no coins.
    report(line, stats("pay", std::to_string(source), 0, cash));
}
