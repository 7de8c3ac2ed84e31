// Per-frame update callbacks and interval timers, keyed by (target, key). Time is handed in by the
// Director; a step longer than a timer's interval fires it once per interval covered (carry-over).
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace gx {

using SchedulerFunc = std::function<void(float)>;

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX - 1;
    // Priority of the system updates that run before game updates.
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A timer that fires every `interval` seconds (0: every frame) after `delay`; it fires
    // repeat + 1 times in all (kRepeatForever: until unscheduled). The callback gets the interval
    // (or the frame's step for per-frame timers). Scheduling an existing (target, key) updates its
    // interval. `paused` pauses the whole target. A timer scheduled while a frame runs starts
    // counting with the next frame.
    void schedule(SchedulerFunc callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(SchedulerFunc callback, void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // One per-frame update per target, run before all timers, lower priorities first (equal
    // priorities in the order scheduled).
    void scheduleUpdate(void* target, int priority, bool paused, SchedulerFunc update);
    void unscheduleUpdate(void* target);
    bool hasUpdate(void* target) const;

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;
    // Whether the target has a timer or an update scheduled.
    bool hasTarget(void* target) const;

    // Scales every step (slow motion in tools); 1 by default.
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    // Queues a function for the main thread; it runs at the start of the next update. The only
    // thread-safe member.
    void performFunctionInMainThread(std::function<void()> function);

    // One frame: queued main-thread functions, then updates, then timers.
    void update(float dt);

    // Marks the start of a frame: timers scheduled from now on wait for the next frame.
    void beginFrame();

private:
    struct Timer {
        void* target;
        std::string key;
        SchedulerFunc callback;
        double interval;
        double delay;
        unsigned repeat;
        unsigned fired = 0;
        double elapsed = 0;
        bool delayDone = false;
        bool dead = false;
        uint64_t stamp = 0;
    };
    struct Update {
        void* target;
        int priority;
        SchedulerFunc callback;
        bool dead = false;
        uint64_t stamp = 0;
    };
    void runTimer(Timer& t, double dt);
    void compact();

    std::vector<std::shared_ptr<Timer>> m_timers;
    std::vector<std::shared_ptr<Update>> m_updates;
    std::unordered_set<void*> m_paused;
    float m_timeScale = 1;
    uint64_t m_frame = 0;
    bool m_frameBegun = false;
    int m_updating = 0;
    std::mutex m_queueMutex;
    std::vector<std::function<void()>> m_queue;
};

}  // namespace gx
