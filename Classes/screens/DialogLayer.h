// The base of the win and lose dialogs: a full-window layer, transparent black, that takes every
// touch while shown, with the dialog's buttons in one menu centred on the window.
#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "screens/ScreenKit.h"

namespace gx {
class EventListenerTouchOneByOne;
class Menu;
class MenuItem;
}  // namespace gx

// Contract: init() builds the colour layer, calls onInitDialog(), then initMenu(). Button
// positions are relative to the window's centre. Touches never reach the screen under it.
class DialogLayer : public gx::LayerColor, public screenkit::DialogKind {
public:
    bool init() override;
    void onEnter() override;

    void pushMenu(gx::MenuItem* item);
    void initMenu();
    gx::Menu* getMenu() const { return m_menu; }

protected:
    virtual bool onInitDialog() = 0;

    std::vector<gx::MenuItem*> m_items;  // children of the menu once it is built
    gx::Menu* m_menu = nullptr;
    gx::EventListenerTouchOneByOne* m_touchListener = nullptr;
};
