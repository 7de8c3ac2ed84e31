// The play screen's bottom bar: the four tool buttons with their icons, count badges and locks,
// arming a tool on the board, spending one, the items panel that explains them, and the pause
// button. The purchase and settings panels it opens belong to the screens (BottomBarPanels).
#pragma once

#include <array>

#include "board/rules/ToolRules.h"
#include "engine/scene/Layer.h"

namespace gx {
class LabelAtlas;
class Menu;
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace gx

class GlimPlayingScene2;

// Contract:
// - A full-window layer, a child of the play board (its parent), which it arms through the
//   board's tool flags. Tools are indexed as in rules::kTools (0 hammer ... 3 bomb).
// - Node names for the scenario runner's `press`: "tool.hammer", "tool.scissors", "tool.wand",
//   "tool.bomb", "tool.items", "pause"; on the items panel "items.ok".
// - Every count shown is the save record's count at the last change made through this bar.
class GlimBottomLayer : public gx::Layer {
public:
    static constexpr int kIconTag = 13;
    static constexpr int kMaskTag = 14;
    static constexpr int kItemsPanelTag = 31;
    static constexpr int kLockTag = 15;

    // A bar for the level MapControl says is being played.
    static GlimBottomLayer* create();
    GlimBottomLayer();
    bool init() override;

    // Tool buttons: arm the tool, or ask for its purchase dialog when none is left. `sender` is
    // the tapped button, or nullptr when a lesson calls them.
    void chuiziCallback(gx::Ref* sender);
    void dazuiCallback(gx::Ref* sender);
    void mofabangCallback(gx::Ref* sender);
    void bombCallback(gx::Ref* sender);
    // The dialogs that sell three of a tool (opened through BottomBarPanels).
    void chuiziBuyCallback();
    void dazuiBuyCallback();
    void mofabangBuyCallback();
    void bombBuyCallback();

    // Spends `amount` of tool `index`: count, label, analytics, save and upload.
    void decToolOfIndex(int index, int amount);
    // Every button back in its resting look (no armed picture, no mask, full size).
    void updateLayer();
    // Shows the saved count of a tool on its label (after a purchase changed it).
    void showToolCount(int index);

    // The items panel: open (on the board, listed as an open dialog) and close.
    void toolItemsCallback(gx::Ref* sender);
    void toolItemsOkCallback(gx::Ref* sender);
    // The pause button: the settings panel (BottomBarPanels).
    void settingCallback(gx::Ref* sender);

    gx::MenuItemImage* getToolBack1() const { return toolBack1; }
    void setToolBack1(gx::MenuItemImage* value) { toolBack1 = value; }
    gx::MenuItemImage* getToolBack2() const { return toolBack2; }
    void setToolBack2(gx::MenuItemImage* value) { toolBack2 = value; }
    gx::MenuItemImage* getToolBack3() const { return toolBack3; }
    void setToolBack3(gx::MenuItemImage* value) { toolBack3 = value; }
    gx::MenuItemImage* getToolBack4() const { return toolBack4; }
    void setToolBack4(gx::MenuItemImage* value) { toolBack4 = value; }

    // The button of a tool (nullptr outside 0-3).
    gx::MenuItemImage* toolButton(int index) const;
    // What the bar shows of a tool now (read by the scenario dump and tests).
    struct ToolLook {
        int shownCount = 0;   // the number on its label
        bool locked = false;  // built locked
        bool armed = false;   // its button shows the armed picture
        bool masked = false;  // its button carries the mask (another tool is armed)
    };
    ToolLook toolLook(int index) const;
    // The open items panel, or nullptr.
    gx::Layer* itemsPanel() const;

    // ---- Fields ----
    int level = 0;
    gx::MenuItemImage* toolBack1 = nullptr;
    gx::MenuItemImage* toolBack2 = nullptr;
    gx::MenuItemImage* toolBack3 = nullptr;
    gx::MenuItemImage* toolBack4 = nullptr;
    std::array<gx::LabelAtlas*, rules::kToolCount> toolCountLabels{};
    std::array<gx::Sprite*, rules::kToolCount> toolBadges{};
    std::array<bool, rules::kToolCount> toolLocked{};
    std::array<bool, rules::kToolCount> toolArmed{};
    gx::Menu* menu = nullptr;
    gx::MenuItemImage* itemsButton = nullptr;
    gx::MenuItemImage* pauseButton = nullptr;
    // The tool whose purchase dialog was asked for last (-1: none yet), whoever sells it.
    int lastPurchaseAsked = -1;

private:
    // The common tap of the four tool buttons.
    void toolTapped(rules::Tool tool);
    // The board this bar sits on, or nullptr.
    GlimPlayingScene2* board() const;
    void buildToolButtons();
    void catchUpAndLock();
    void lockTool(int index);
    // A button's picture (resting or armed) with its icon centred again.
    void setButtonPicture(int index, const char* picture);
    void closeItemsPanel();
};
