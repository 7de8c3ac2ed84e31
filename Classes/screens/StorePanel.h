// The store: the offer wall and the five leaf packs, the same panel on the map and in play.
#pragma once

#include "engine/scene/Layer.h"
#include "screens/ScreenKit.h"

namespace gx {
class NineSliceSprite;
}

// Contract: open() adds a full-window layer to `parent` at `z` and lists it as an open dialog.
// Buttons (named for the scenario runner): "store.free" (the offer wall), "store.buy1" to
// "store.buy5" (the packs "coconut1" to "coconut5"). Buying never closes the panel; nothing
// changes until the host reports the purchase. A touch that ends outside the panel, or close(),
// takes it off the list and removes it, once.
class StorePanel : public gx::Layer, public screenkit::DialogKind {
public:
    // The pack rows: base, bonus and price as shown; the leaves credited are the record's.
    struct Pack {
        const char* base;
        const char* bonus;
        const char* price;
    };
    static constexpr Pack kPacks[5] = {{"200", "+0", "$1.99"},
                                       {"500", "+50", "$4.99"},
                                       {"1000", "+200", "$9.99"},
                                       {"2000", "+600", "$19.99"},
                                       {"3000", "+1200", "$29.99"}};

    // Plays the click. `dimmed`: the map's black layer that fades to 125 under the panel.
    static StorePanel* open(gx::Node* parent, int z, bool dimmed);
    explicit StorePanel(bool dimmed) : m_dimmed(dimmed) {}
    bool init() override;
    void onExit() override;

    // The pack of row `index` (1-5): the host's purchaseItem with "coconut<index>".
    void buyItemCallback(int index);
    // The offer wall.
    void tapjoyCallback();
    void close();

    std::string dialogType() const override { return "store"; }
    bool isOpen() const override { return !m_closed; }
    std::vector<std::pair<std::string, gx::Vec2>> tapPoints() const override;
    gx::NineSliceSprite* getPanel() const { return m_panel; }

private:
    bool m_dimmed;
    bool m_closed = false;
    gx::NineSliceSprite* m_panel = nullptr;
};
