// Scroll motion along one axis. Friction and the spring are exponential in time, so the motion
// looks the same at any frame rate.
#include "engine/ui/ScrollAxis.h"

#include <cmath>

namespace gx {
namespace {
constexpr float kFriction = 3.0f;  // per second: inertia loses ~95% in one second
constexpr float kOverscrollFriction = 18.0f;
constexpr float kSpring = 12.0f;            // per second, for the way back into range
constexpr float kStopSpeed = 8.0f;          // points per second below which inertia ends
constexpr float kSnap = 0.5f;               // points from the end at which the spring snaps
constexpr float kMaxRestForInertia = 0.1f;  // a finger that rested longer flicks nothing
constexpr float kMaxSpeed = 6000.0f;
}  // namespace

void ScrollAxis::setRange(float minOffset, float maxOffset) {
    m_max = maxOffset;
    m_min = minOffset > maxOffset ? maxOffset : minOffset;
    bool resting = !m_held && m_velocity == 0 && !m_parked;
    if (!m_held && (!m_bounceable || resting)) m_offset = clamp(m_offset);
}

void ScrollAxis::placeAtRest(float offset) {
    if (!std::isfinite(offset)) return;
    m_offset = clamp(offset);
    m_velocity = 0;
    m_parked = false;
}

void ScrollAxis::setOffset(float offset) {
    if (!std::isfinite(offset)) return;
    m_offset = m_bounceable ? offset : clamp(offset);
    m_velocity = 0;
    m_parked = true;
}

void ScrollAxis::setOffsetUnclamped(float offset) {
    if (!std::isfinite(offset)) return;
    m_offset = offset;
    m_velocity = 0;
}

void ScrollAxis::grab() {
    m_held = true;
    m_parked = false;
    m_velocity = 0;
    m_frameDrag = 0;
    m_restTime = 0;
    // Where the finger would be without the rubber band, so a grab mid-bounce does not jump.
    float end = clamp(m_offset);
    m_finger = end + (m_offset - end) * 2.0f;
}

void ScrollAxis::dragBy(float delta) {
    if (!std::isfinite(delta)) return;
    m_frameDrag += delta;
    m_finger += delta;
    float end = clamp(m_finger);
    // Past an end the content follows the finger at half speed, or not at all.
    m_offset = m_bounceable ? end + (m_finger - end) * 0.5f : end;
}

void ScrollAxis::trackDrag(float dt) {
    if (!m_held || !(dt > 0)) return;
    if (m_frameDrag != 0) {
        float sample = m_frameDrag / dt;
        // Smoothed over a few frames so one jittery move does not decide the flick.
        m_velocity = m_velocity == 0 ? sample : m_velocity * 0.3f + sample * 0.7f;
        m_restTime = 0;
    } else {
        m_restTime += dt;
        if (m_restTime > kMaxRestForInertia) m_velocity = 0;
    }
    m_frameDrag = 0;
}

void ScrollAxis::release() {
    m_held = false;
    if (m_restTime > kMaxRestForInertia) m_velocity = 0;
    if (m_velocity > kMaxSpeed) m_velocity = kMaxSpeed;
    if (m_velocity < -kMaxSpeed) m_velocity = -kMaxSpeed;
    if (!m_bounceable) m_offset = clamp(m_offset);
}

bool ScrollAxis::step(float dt) {
    if (m_held || m_parked || !(dt > 0)) return isMoving();
    if (m_velocity != 0) {
        m_offset += m_velocity * dt;
        float friction = outOfRange() ? kOverscrollFriction : kFriction;
        m_velocity *= std::exp(-friction * dt);
        if (std::fabs(m_velocity) < kStopSpeed) m_velocity = 0;
        if (!m_bounceable && outOfRange()) {
            m_offset = clamp(m_offset);
            m_velocity = 0;
        }
    }
    if (m_velocity == 0 && outOfRange()) {
        float end = clamp(m_offset);
        m_offset = end + (m_offset - end) * std::exp(-kSpring * dt);
        if (std::fabs(m_offset - end) < kSnap) m_offset = end;
    }
    return isMoving();
}

}  // namespace gx
