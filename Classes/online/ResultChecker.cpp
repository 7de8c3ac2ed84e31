// The update runs from the Director's scheduler even though the node is in no scene.
#include "online/ResultChecker.h"

#include <vector>

#include "engine/base/Scheduler.h"

void ResultPoller::start(int kind) {
    m_kinds.insert(kind);
    if (!m_scheduled) {
        getScheduler()->scheduleUpdate(this, 0, false, [this](float dt) { update(dt); });
        m_scheduled = true;
    }
}

void ResultPoller::stop() {
    m_kinds.clear();
    if (m_scheduled) {
        getScheduler()->unscheduleUpdate(this);
        m_scheduled = false;
    }
}

void ResultPoller::update(float) {
    // A delivery may start its kind again (a completion that asks anew): the kind is taken off
    // before the delivery, which puts it back.
    std::vector<int> kinds(m_kinds.begin(), m_kinds.end());
    for (int kind : kinds) {
        if (!m_check || !m_check(kind)) continue;
        m_kinds.erase(kind);
        if (m_deliver) m_deliver(kind);
    }
    if (m_kinds.empty()) stop();
}

ResultPoller::~ResultPoller() {
    if (m_scheduled) getScheduler()->unscheduleUpdate(this);
}

ResultChecker* ResultChecker::create() { return gx::autoreleased(new ResultChecker()); }

ResultChecker2* ResultChecker2::create() { return gx::autoreleased(new ResultChecker2()); }
