// The refill confirmation: "Are you sure to buy a refill?" with the 50-leaf button. The same
// dialog opens from the map's "+", a level tapped with no lives, and the retries with no lives.
#pragma once

#include <functional>

#include "engine/scene/Layer.h"
#include "screens/ScreenKit.h"

namespace gx {
class NineSliceSprite;
}

// Contract: open() adds it to `parent` and lists it in the open-dialog list; the caller keeps
// the returned pointer to reach it (never a tag: other panels share the tags). A touch that
// ends outside the panel, or dismiss(), removes it and drops it from the list, once.
class RefillDialog : public gx::Layer, public screenkit::DialogKind {
public:
    using Ack = std::function<void(RefillDialog& dialog)>;
    // Plays the click; opens nothing (nullptr) when the lives are full.
    static RefillDialog* open(gx::Node* parent, int z, Ack ack);
    explicit RefillDialog(Ack ack) : m_ack(std::move(ack)) {}
    bool init() override;
    void onExit() override;
    std::string dialogType() const override { return "refill"; }
    std::vector<std::pair<std::string, gx::Vec2>> tapPoints() const override;

    void dismiss();
    bool isDismissed() const { return m_dismissed; }
    bool isOpen() const override { return !m_dismissed; }
    gx::NineSliceSprite* getPanel() const { return m_panel; }

private:
    Ack m_ack;
    gx::NineSliceSprite* m_panel = nullptr;
    bool m_dismissed = false;
};
