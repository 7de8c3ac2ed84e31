// The common frame of the start, target, restart and leave dialogs: a dimming layer, a panel that
// drops in from above the screen and bounces, and a touch layer that closes the dialog once.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "screens/ScreenKit.h"

namespace gx {
class EventListenerTouchOneByOne;
class Menu;
class NineSliceSprite;
}  // namespace gx

// Contract: the panel (tag 102) starts 800 above its resting place; appear() drops it in once.
// A touch that begins outside the panel (anywhere, for a dialog built with closeOnAnyTouch)
// closes the dialog: it leaves the open-dialog list, the panel falls away in 0.2 s and the dialog
// is removed. A touch inside the panel that no button takes is swallowed. close() acts once; later
// calls, a second tap during the fall included, do nothing and return false.
class PanelDialog : public gx::Layer, public screenkit::DialogKind {
public:
    gx::LayerColor* getLayerColor() const { return m_layerColor; }
    void setLayerColor(gx::LayerColor* layer) { m_layerColor = layer; }
    gx::NineSliceSprite* getDialogSprite() const { return m_dialogSprite; }
    void setDialogSprite(gx::NineSliceSprite* panel) { m_dialogSprite = panel; }

    // The drop-in and the dimming; once.
    void appear();
    bool close();
    bool isClosing() const { return m_closing; }
    bool isOpen() const override { return !m_closing; }
    // The buttons' menu on the panel (covers the panel).
    gx::Menu* getMenu() const { return m_menu; }

    std::vector<std::pair<std::string, gx::Vec2>> tapPoints() const override;
    void onExit() override;

protected:
    // Builds the frame; the subclass then fills the panel.
    bool initPanel(const std::string& picture, float h, const gx::Size& size, int panelZ,
                   bool closeOnAnyTouch);
    // Called once when the dialog starts to close by a touch or by close().
    virtual void onClose() {}

    gx::LayerColor* m_layerColor = nullptr;
    gx::NineSliceSprite* m_dialogSprite = nullptr;
    gx::Menu* m_menu = nullptr;
    gx::EventListenerTouchOneByOne* m_touchListener = nullptr;
    bool m_closeOnAnyTouch = false;
    bool m_appeared = false;
    bool m_closing = false;
};
