// The map's head bar: the frame, the lives box (count, countdown, "+" for a refill), the leaves
// box (count, "+" for the store) and the postcards button.
#pragma once

#include <functional>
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
    // The refill offer, and once a refill is bought what the player was about when none was left
    // (the level they picked).
    void openRefill(std::function<void()> afterBuying);
    void ackCallback(RefillDialog& refill);
    // The store on the map (z 100, dimmed). "map.store".
    void plusTwoCallback(gx::Ref* sender);
    // The postcards button ("map.postcards"): plays the click and hands over to the hook the
    // postcards panel installs (its badge hangs on getPostcardsButton()); without one, logged.
    void menuCallback(gx::Ref* sender);
    using PostcardsHook = std::function<void(GlimMapTopLayer& bar, gx::Ref* sender)>;
    static void setPostcardsHook(PostcardsHook hook);
    gx::MenuItemImage* getPostcardsButton() const { return m_postcards; }

    // Read by the scenario runner and the tests.
    std::string countdownText() const;
    bool isPlusShown() const;
    std::string livesText() const;
    std::string leavesText() const;
    float leavesScale() const;
    RefillDialog* refillDialog() const { return m_refill.get(); }

private:
    void showCountdown();
    gx::Sprite* m_livesBox = nullptr;
    gx::LabelAtlas* m_livesLabel = nullptr;
    gx::Label* m_countdown = nullptr;
    gx::MenuItemImage* m_plus = nullptr;
    gx::Label* m_leavesLabel = nullptr;
    gx::MenuItemImage* m_postcards = nullptr;
    static PostcardsHook s_postcardsHook;
    std::function<void()> m_afterRefill;
    gx::RefPtr<RefillDialog> m_refill;  // the last refill offer, held by reference, never found by tag
    bool m_counting = false;
};
