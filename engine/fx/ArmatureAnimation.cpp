// Movement playback: frames advance at fps × speed scale; a looped movement wraps, a movement
// played once stops on its last frame. Events fire after the state is updated, so a callback may
// start another movement.
#include "engine/fx/ArmatureAnimation.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/fx/ArmatureData.h"

namespace gx {

void ArmatureAnimation::play(const std::string& movement, int /*durationTo*/, int loop) {
    const MovementData* m = m_data ? m_data->movement(movement) : nullptr;
    if (!m) {
        log("armature: %s has no movement %s", m_data ? m_data->name.c_str() : "(empty armature)",
            movement.c_str());
        return;
    }
    m_movement = m;
    m_movementName = movement;
    m_loop = loop < 0 ? m->loop : loop > 0;
    m_frame = 0;
    m_playing = true;
    m_paused = false;
    m_complete = false;
    m_startPending = true;
}

void ArmatureAnimation::fire(MovementEventType type) {
    if (m_callback) {
        // A copy: the callback may replace itself.
        MovementEventCallback callback = m_callback;
        std::string name = m_movementName;
        callback(m_owner, type, name);
    }
}

void ArmatureAnimation::update(float dt) {
    if (!m_playing || m_paused || !m_movement || !(dt >= 0)) return;
    const MovementData* movement = m_movement;
    if (m_startPending) {
        m_startPending = false;
        fire(MovementEventType::Start);
        if (m_movement != movement || !m_playing) return;  // the callback changed the playback
    }
    m_frame += static_cast<double>(dt) * movement->fps * m_speedScale;
    const double length = movement->frames;
    // A step that lands a hair short of the end (rounding of the frame time) counts as the end.
    constexpr double kSlack = 1e-4;
    if (m_frame < length - kSlack) return;
    if (m_loop) {
        if (length <= 0) {
            m_frame = 0;  // a looped movement without length just holds its pose
            return;
        }
        m_frame = std::fmod(m_frame + kSlack, length) - kSlack;
        if (m_frame < 0) m_frame = 0;
        fire(MovementEventType::LoopComplete);
    } else {
        m_frame = length;
        m_playing = false;
        m_complete = true;
        fire(MovementEventType::Complete);
    }
}

}  // namespace gx
