// The daily present on the map: the five days of the cycle, today's frame lit, one button to take it.
#pragma once

#include "engine/scene/Layer.h"
#include "screens/ScreenKit.h"

namespace gx {
class NineSliceSprite;
}

class GlimMapTopLayer;

// Contract: built when the save record says a present is due; every touch is swallowed and only
// the button "daily.reward" closes it, paying the present of the day once.
class DailyLayer : public gx::Layer, public screenkit::DialogKind {
public:
    static DailyLayer* create(GlimMapTopLayer* topLayer) { return gx::createNode<DailyLayer>(topLayer); }
    explicit DailyLayer(GlimMapTopLayer* topLayer) : m_topLayer(topLayer) {}
    bool init() override;
    void onExit() override;
    std::string dialogType() const override { return "daily"; }
    bool isOpen() const override { return !m_closed; }

    void rewardCallback(gx::Ref* sender);
    gx::LayerColor* getLayerColor() const { return m_dim; }
    gx::NineSliceSprite* getDialogSprite() const { return m_panel; }
    // The day lit, 1-5.
    int shownDay() const { return m_day; }

private:
    GlimMapTopLayer* m_topLayer;
    gx::LayerColor* m_dim = nullptr;
    gx::NineSliceSprite* m_panel = nullptr;
    int m_day = 1;
    bool m_closed = false;
};
