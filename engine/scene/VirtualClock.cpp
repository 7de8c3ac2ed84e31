// VirtualClock: fixed frame steps through Director::mainLoop, with the wall clock in step.
// Whole frames only; a remainder shorter than a step waits for the next advance.
#include "engine/scene/VirtualClock.h"

#include <cmath>

#include "engine/scene/Director.h"

namespace gx {

VirtualClock::VirtualClock(float step, int64_t startMillis)
    : m_step(step > 0 ? step : 1.0f / 60), m_startMillis(startMillis) {}

VirtualClock::~VirtualClock() { uninstall(); }

void VirtualClock::install() {
    WallClock::set(this);
    m_installed = true;
}

void VirtualClock::uninstall() {
    if (m_installed && &WallClock::get() == this) WallClock::set(nullptr);
    m_installed = false;
}

int64_t VirtualClock::nowMillis() const {
    return m_startMillis + static_cast<int64_t>(std::llround((m_time + m_wallOffset) * 1000.0));
}

void VirtualClock::frame() { frameOf(m_step); }

void VirtualClock::frameOf(float step) {
    m_time += step;
    Director::getInstance().mainLoop(step);
    if (m_frameHook) m_frameHook(step);
}

float VirtualClock::stepOfMicros(int64_t micros) {
    return static_cast<float>(static_cast<double>(micros > 0 ? micros : 0) / 1e6);
}

void VirtualClock::runFrame(float step) { frameOf(step > 0 ? step : 0); }

int VirtualClock::advance(double seconds) {
    if (seconds <= 0) return 0;
    Director& director = Director::getInstance();
    if (!director.isAnimating()) {
        m_wallOffset += seconds;
        return 0;
    }
    m_pending += seconds;
    int frames = 0;
    // A small margin so that 0.3 s at 1/60 s is 18 frames despite rounding.
    while (m_pending + 1e-6 >= m_step) {
        m_pending -= m_step;
        frame();
        ++frames;
        if (!director.isAnimating()) {
            m_wallOffset += std::max(0.0, m_pending);
            m_pending = 0;
            break;
        }
    }
    if (m_pending < 0) m_pending = 0;
    return frames;
}

void VirtualClock::runFrames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

void VirtualClock::advanceWallClock(double seconds) {
    if (seconds > 0) m_wallOffset += seconds;
}

}  // namespace gx
