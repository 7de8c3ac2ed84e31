// The map's head bar: the frame, the lives box (count, countdown, "+" for a refill) and the
// leaves box. The postcards button and the store come with the bars and the store.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "screens/RefillDialog.h"

namespace gx {
class Label;
class LabelAtlas;
class MenuItemImage;
class Sprite;
}  // namespace gx

class GlimMapTopLayer : public gx::Layer {
public:
    static GlimMapTopLayer* create();
    bool init() override;
    void onEnter() override;

    // Shows n lives (at most 5 shown).
    void setLiveNum(int n);
    void setYeziNum(int n);
    // The lives, the countdown and the leaves as the save record has them now.
    void updateMapTopLayer();
    // One second of the lives countdown while the map is shown.
    void recoverTimeUpdate(float dt);
    // The refill offer on the map (also what a level tapped with no lives calls).
    void plusOneCallback(gx::Ref* sender);
    void ackCallback(RefillDialog& refill);
    void plusTwoCallback(gx::Ref* sender);

    // Read by the scenario runner and the tests.
    std::string countdownText() const;
    bool isPlusShown() const;
    std::string livesText() const;
    RefillDialog* refillDialog() const { return m_refill.get(); }

private:
    void showCountdown();
    gx::Sprite* m_livesBox = nullptr;
    gx::LabelAtlas* m_livesLabel = nullptr;
    gx::Label* m_countdown = nullptr;
    gx::MenuItemImage* m_plus = nullptr;
    gx::Label* m_leavesLabel = nullptr;
    gx::RefPtr<RefillDialog> m_refill;  // the last refill offer, held by reference, never found by tag
    bool m_counting = false;
};
