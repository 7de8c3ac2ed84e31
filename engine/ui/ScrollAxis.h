// The motion of a scroll view along one axis: dragging (with a rubber band past the ends when
// bouncing is on), inertia after release, and the spring back into range. Time is handed in.
#pragma once

namespace gx {

class ScrollAxis {
public:
    // Offsets allowed at rest: [minOffset, maxOffset] (min > max is read as min = max). An offset
    // at rest moves into the new range at once, unless code put it where it is.
    void setRange(float minOffset, float maxOffset);
    float minOffset() const { return m_min; }
    float maxOffset() const { return m_max; }

    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }

    float offset() const { return m_offset; }
    // Places the offset at once and stops any motion. Not bouncing, it is clamped into range;
    // bouncing, it stays where it was put, even out of range, until a finger next moves it.
    void setOffset(float offset);
    // Puts the offset at its resting place, clamped; later changes of the range keep it in range.
    void placeAtRest(float offset);
    // Places the offset without clamping (animations that the owner drives); motion stops.
    void setOffsetUnclamped(float offset);

    // A finger has touched: motion stops.
    void grab();
    // The finger moved by `delta` within a frame: beyond the range the move is halved (bouncing)
    // or cut off (not bouncing).
    void dragBy(float delta);
    // Frame step while the finger is down: turns this frame's drag into a velocity sample.
    void trackDrag(float dt);
    // The finger lifted: the last velocity carries on as inertia (none after a long rest).
    void release();

    // Frame step after release: inertia with friction, then a spring back into range.
    // Returns true while the axis is still moving.
    bool step(float dt);
    bool isMoving() const { return m_velocity != 0 || (outOfRange() && !m_parked && !m_held); }
    bool outOfRange() const { return m_offset < m_min || m_offset > m_max; }
    float velocity() const { return m_velocity; }

private:
    float clamp(float v) const { return v < m_min ? m_min : (v > m_max ? m_max : v); }

    float m_min = 0, m_max = 0;
    float m_offset = 0;
    float m_velocity = 0;   // points per second
    float m_frameDrag = 0;  // drag since the last trackDrag
    float m_finger = 0;     // the drag's offset before the rubber band
    float m_restTime = 0;   // seconds the finger has rested
    bool m_bounceable = true;
    bool m_held = false;
    bool m_parked = false;  // put there by code: no spring back until touched
};

}  // namespace gx
