// The rating prompt after a won level: "Rate 5 stars!" for 100 leaves; a tap outside closes it.
#pragma once

#include "engine/scene/Layer.h"
#include "screens/ScreenKit.h"

namespace gx {
class NineSliceSprite;
}

class RateDialog : public gx::Layer, public screenkit::DialogKind {
public:
    static RateDialog* create() { return gx::createNode<RateDialog>(); }
    bool init() override;
    void onEnter() override;
    void onExit() override;
    std::string dialogType() const override { return "rate"; }
    bool isOpen() const override { return !m_closed; }
    std::vector<std::pair<std::string, gx::Vec2>> tapPoints() const override;

    // Pays 100 leaves once, marks the game rated and opens the store page.
    void rateCallback(gx::Ref* sender);
    void giveupMenuItemCallback(gx::Ref* /*sender*/) {}
    gx::NineSliceSprite* getPanel() const { return m_panel; }

private:
    void close();
    gx::LayerColor* m_dim = nullptr;
    gx::NineSliceSprite* m_panel = nullptr;
    bool m_closed = false;
};
