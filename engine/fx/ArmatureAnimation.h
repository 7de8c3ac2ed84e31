// The playback of an armature's movements: which movement plays, at which frame, once or looped,
// at which speed, and the start / complete / loop-complete events a caller can listen to.
#pragma once

#include <functional>
#include <string>

namespace gx {

class Armature;
struct ArmatureData;
struct MovementData;

enum class MovementEventType { Start, Complete, LoopComplete };

class ArmatureAnimation {
public:
    using MovementEventCallback =
        std::function<void(Armature*, MovementEventType, const std::string& movement)>;

    ArmatureAnimation(Armature* owner, const ArmatureData* data) : m_owner(owner), m_data(data) {}

    // Plays a movement from its first frame. `loop`: -1 as exported, 0 once (holds the last frame
    // at the end), 1 looped. `durationTo` is the exported blend time, accepted for compatibility;
    // movements switch at once. An unknown movement logs and leaves the current one playing.
    void play(const std::string& movement, int loop = -1) { play(movement, -1, loop); }
    void play(const std::string& movement, int durationTo, int loop);
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    // Stops at the current frame.
    void stop() { m_playing = false; }

    // Playing: started and neither finished (played once), paused nor stopped.
    bool isPlaying() const { return m_playing && !m_paused; }
    // The last movement played once has reached its end.
    bool isComplete() const { return m_complete; }
    bool isLooping() const { return m_loop; }

    // Speed factor on the movement's own frame rate (1 = as exported); negative values count as 0.
    void setSpeedScale(float scale) { m_speedScale = scale > 0 ? scale : 0; }
    float getSpeedScale() const { return m_speedScale; }

    // Called for Start (on the first update after play), LoopComplete (each time a loop wraps)
    // and Complete (a movement played once reached its end). Replaces any earlier callback.
    void setMovementEventCallFunc(MovementEventCallback callback) { m_callback = std::move(callback); }

    // Advances the playback by `dt` seconds (the armature's update calls it).
    void update(float dt);

    const std::string& getCurrentMovementID() const { return m_movementName; }
    const MovementData* getCurrentMovement() const { return m_movement; }
    // The frame shown now (fractional between keys).
    float getCurrentFrame() const { return static_cast<float>(m_frame); }

private:
    void fire(MovementEventType type);

    Armature* m_owner;
    const ArmatureData* m_data;
    const MovementData* m_movement = nullptr;
    std::string m_movementName;
    MovementEventCallback m_callback;
    double m_frame = 0;  // double: many small steps must add up to the end exactly
    float m_speedScale = 1;
    bool m_loop = false;
    bool m_playing = false;
    bool m_paused = false;
    bool m_complete = false;
    bool m_startPending = false;
};

}  // namespace gx
