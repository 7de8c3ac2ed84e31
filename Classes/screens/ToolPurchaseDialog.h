// The confirmation that sells three of a tool for leaves, opened from the play screen's tool bar.
#pragma once

#include "engine/scene/Layer.h"
#include "screens/ScreenKit.h"

class GlimBottomLayer;

namespace gx {
class NineSliceSprite;
}

// Contract: on the play layer (the bar's parent) at z 100, tag 32, listed as an open dialog.
// "toolbuy.ok" buys: with too few leaves the store opens above it (z 150) and it stays; else it
// closes and the bar shows the new count. A touch that ends outside the panel closes it, once.
class ToolPurchaseDialog : public gx::Layer, public screenkit::DialogKind {
public:
    static constexpr int kTag = 32;
    struct Offer {
        const char* name;
        const char* picture;
        const char* description;
        int price;
    };
    static constexpr Offer kOffers[4] = {
        {"HAMMER", "Images/tools/chuizi.png", "Smash a dot.", 60},
        {"SCISSOR", "Images/tools/dazui.png", "Eliminate a row \nof dots.", 120},
        {"MAGIC WAND", "Images/tools/mofabang.png", "Eliminate one kind \nof dots.", 160},
        {"BOMB", "Images/tools/zhadan.png", "Eliminate dots\nwhich are around\nthe specified dot.", 160},
    };

    // Plays the click; nullptr for an index outside 0-3 or a bar without a parent.
    static ToolPurchaseDialog* open(GlimBottomLayer& bar, int toolIndex);
    ToolPurchaseDialog(GlimBottomLayer& bar, int toolIndex) : m_bar(&bar), m_index(toolIndex) {}
    bool init() override;
    void onExit() override;

    // The buy button (the bar's buyAckCallback with the tool and its price).
    void buyAckCallback();
    void close();

    std::string dialogType() const override { return "toolbuy"; }
    bool isOpen() const override { return !m_closed; }
    std::vector<std::pair<std::string, gx::Vec2>> tapPoints() const override;
    int toolIndex() const { return m_index; }

private:
    GlimBottomLayer* m_bar;
    int m_index;
    bool m_closed = false;
    gx::NineSliceSprite* m_panel = nullptr;
};
