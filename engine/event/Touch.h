// One finger on the screen: where it is, where it was, and where it started (design units,
// origin at the bottom-left of the window).
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace gx {

class Touch : public Ref {
public:
    explicit Touch(int id = 0) : m_id(id) {}
    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_point; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    Vec2 getDelta() const { return m_point - m_previous; }

    // Set by the dispatcher.
    void begin(const Vec2& p) { m_start = m_previous = m_point = p; }
    void moveTo(const Vec2& p) {
        m_previous = m_point;
        m_point = p;
    }

private:
    int m_id;
    Vec2 m_point, m_previous, m_start;
};

}  // namespace gx
