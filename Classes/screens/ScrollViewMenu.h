// A menu for buttons inside a scroll view: it watches touches without swallowing them, so the
// map still scrolls, and activates a button only for a touch that moved less than 10 points.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace gx {
class EventListenerTouchOneByOne;
class MenuItem;
class Touch;
}  // namespace gx

class ScrollViewMenu : public gx::Node {
public:
    static constexpr float kTapDistance = 10;

    static ScrollViewMenu* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    bool onTouchBegan(gx::Touch* touch);
    void onTouchMoved(gx::Touch* touch);
    void onTouchEnded(gx::Touch* touch);
    void onTouchCancelled(gx::Touch* touch);

protected:
    ~ScrollViewMenu() override;

private:
    gx::MenuItem* itemForTouch(gx::Touch* touch) const;
    void select(gx::MenuItem* item);
    gx::EventListenerTouchOneByOne* m_listener = nullptr;  // retained
    gx::MenuItem* m_selected = nullptr;                    // retained while tracked
    gx::Vec2 m_began;
    bool m_tracking = false;
    bool m_enabled = true;
};
