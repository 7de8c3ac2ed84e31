// Action base behaviour: target binding, interval stepping and one-shot instants.
// Interval actions turn elapsed seconds into progress t in [0, 1], snapping to 1 at the end.
#include "engine/action/Action.h"

namespace gx {

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
}

void Action::stop() { m_target = nullptr; }
void Action::update(float) {}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
}

void ActionInterval::step(float dt) {
    m_elapsed += dt;
    progressTo(m_elapsed);
}

void ActionInterval::progressTo(double seconds) {
    m_elapsed = seconds;
    double t;
    if (m_duration <= 0 || seconds + kActionEpsilon >= m_duration) t = 1;
    else t = seconds < 0 ? 0 : seconds / m_duration;
    update(static_cast<float>(t));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) { progressTo(0); }

void ActionInstant::progressTo(double) {
    if (m_done) return;
    m_done = true;
    update(1);
}

}  // namespace gx
