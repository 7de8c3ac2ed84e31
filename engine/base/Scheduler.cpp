// Scheduler: timers and updates live in flat lists walked by index; removals during a frame only
// mark entries, which are swept once the frame's walk is over.
#include "engine/base/Scheduler.h"

#include <algorithm>

namespace gx {
namespace {
// Sums of float steps drift by a few ulps; an interval counts as reached within this margin.
constexpr double kEpsilon = 1e-5;
}  // namespace

Scheduler::~Scheduler() = default;

// Advances the frame number once per frame, whether called early or from update(), which clears
// the flag when it is done. The walks skip entries stamped with the current number, so what is
// scheduled after this call waits for the next frame.
void Scheduler::beginFrame() {
    if (!m_frameBegun) {
        ++m_frame;
        m_frameBegun = true;
    }
}

void Scheduler::schedule(SchedulerFunc callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback || !target) return;
    // The pause mark belongs to the target, so it also holds back the target's other timers and
    // its update, even when the key already exists.
    if (paused) m_paused.insert(target);
    for (auto& t : m_timers) {
        // Dead entries do not match, so a key unscheduled and scheduled again during a walk gets a
        // fresh timer. A live match takes the new interval only; the callback, delay and repeat
        // passed in are dropped.
        if (!t->dead && t->target == target && t->key == key) {
            t->interval = std::max(0.f, interval);
            return;
        }
    }
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->key = key;
    t->callback = std::move(callback);
    t->interval = std::max(0.f, interval);
    t->delay = std::max(0.f, delay);
    t->delayDone = delay <= 0;
    t->repeat = repeat;
    t->stamp = m_frame;
    m_timers.push_back(std::move(t));
}

// Marks the entry and erases it only outside the walks of update(), which go by index and would
// skip a neighbour if the list shrank under them.
void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& t : m_timers)
        if (t->target == target && t->key == key) t->dead = true;
    if (!m_updating) compact();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [&](const auto& t) { return !t->dead && t->target == target && t->key == key; });
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, SchedulerFunc update) {
    if (!target || !update || hasUpdate(target)) return;
    if (paused) m_paused.insert(target);
    auto u = std::make_shared<Update>(Update{target, priority, std::move(update)});
    u->stamp = m_frame;
    // upper_bound lands after equal priorities: with 0, 0, 5 in the list, a new 0 goes in at index
    // 2.
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                                [](int p, const auto& e) { return p < e->priority; });
    m_updates.insert(pos, std::move(u));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& u : m_updates)
        if (u->target == target) u->dead = true;
    if (!m_updating) compact();
}

bool Scheduler::hasUpdate(void* target) const {
    return std::any_of(m_updates.begin(), m_updates.end(),
                       [&](const auto& u) { return !u->dead && u->target == target; });
}

// Also clears the pause mark, which unschedule() and unscheduleUpdate() leave in place.
void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& t : m_timers)
        if (t->target == target) t->dead = true;
    for (auto& u : m_updates)
        if (u->target == target) u->dead = true;
    m_paused.erase(target);
    if (!m_updating) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& t : m_timers) t->dead = true;
    for (auto& u : m_updates) u->dead = true;
    m_paused.clear();
    if (!m_updating) compact();
}

void Scheduler::pauseTarget(void* target) { m_paused.insert(target); }
void Scheduler::resumeTarget(void* target) { m_paused.erase(target); }
bool Scheduler::isTargetPaused(void* target) const { return m_paused.count(target) != 0; }
bool Scheduler::hasTarget(void* target) const {
    return hasUpdate(target) || std::any_of(m_timers.begin(), m_timers.end(),
                                            [&](const auto& t) { return !t->dead && t->target == target; });
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push_back(std::move(function));
}

void Scheduler::runTimer(Timer& t, double dt) {
    t.elapsed += dt;
    if (!t.delayDone) {
        if (t.elapsed + kEpsilon < t.delay) return;
        // Time past the delay is carried over: delay 0.5, interval 0.2 and a step of 1.0 leave
        // 0.5, so with repeats left the loop below fires twice more and keeps 0.1.
        t.elapsed -= t.delay;
        t.delayDone = true;
        t.callback(static_cast<float>(t.delay));
        if (t.dead) return;
        // The call that ends the delay counts as a firing. With repeat = 2 the old values 0, 1, 2
        // are compared, so the third call is the last.
        if (t.fired++ >= t.repeat) {
            t.dead = true;
            return;
        }
        if (t.interval <= 0) return;  // per-frame timers resume next frame
    }
    if (t.interval <= 0) {
        t.callback(static_cast<float>(dt));
        if (!t.dead && t.fired++ >= t.repeat) t.dead = true;
        return;
    }
    // The margin can leave elapsed slightly below 0; that small debt stays in the sum, so early
    // firings do not add up to a drift.
    while (!t.dead && t.elapsed + kEpsilon >= t.interval) {
        t.elapsed -= t.interval;
        t.callback(static_cast<float>(t.interval));
        if (t.dead) return;
        if (t.fired++ >= t.repeat) t.dead = true;
    }
}

void Scheduler::update(float rawDt) {
    beginFrame();
    double dt = static_cast<double>(rawDt) * m_timeScale;
    {
        std::vector<std::function<void()>> queue;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            // The queue is taken under the lock but run without it, so a queued function can queue
            // another without a deadlock; that one runs in the next update.
            queue.swap(m_queue);
        }
        for (auto& f : queue) f();
    }
    ++m_updating;
    for (size_t i = 0; i < m_updates.size(); ++i) {
        std::shared_ptr<Update> u = m_updates[i];  // keeps the callback alive if it unschedules itself
        if (u->dead || u->stamp == m_frame || isTargetPaused(u->target)) continue;
        u->callback(static_cast<float>(dt));
    }
    for (size_t i = 0; i < m_timers.size(); ++i) {
        // The index and this copied pointer stay good when the callback schedules another timer
        // and the vector reallocates.
        std::shared_ptr<Timer> t = m_timers[i];
        if (t->dead || t->stamp == m_frame || isTargetPaused(t->target)) continue;
        runTimer(*t, dt);
    }
    --m_updating;
    compact();
    m_frameBegun = false;
}

void Scheduler::compact() {
    std::erase_if(m_timers, [](const auto& t) { return t->dead; });
    std::erase_if(m_updates, [](const auto& u) { return u->dead; });
}

}  // namespace gx
