// The tool bar: building the four buttons with their badges and locks, the guide catch-up,
// arming a tool on the board, the resting look, and spending a tool.
#include "board/GlimBottomLayer.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>

#include "board/BottomBarPanels.h"
#include "board/GlimPlayingScene2.h"
#include "engine/base/Log.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "progress/ToolCounts.h"
#include "shell/Analytics.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"

namespace {

constexpr const char* kButton = "Images/tools/daoju-btn.png";
constexpr const char* kButtonArmed = "Images/tools/daoju-btn-click.png";
constexpr const char* kMask = "Images/tools/zhezhao.png";
constexpr const char* kBadge = "Images/tools/tooltip.png";
constexpr const char* kLock = "Images/tools/lock.png";
constexpr const char* kCountFont = "fonts/itemnumberlist.png";
constexpr const char* kClick = "music/01-btn.mp3";
// Every tool use is reported at the same price, whatever the tool.
constexpr double kUsePrice = 100;

// The node must already be a child of something, since its place is worked out from its parent.
void centre(gx::Node* node) { LayoutUtil::layoutParentCenter(node, 0, 0); }

}  // namespace

GlimBottomLayer* GlimBottomLayer::create() { return gx::createNode<GlimBottomLayer>(); }

// The level is read once here, and the lock checks at build time and at each tap use this copy.
GlimBottomLayer::GlimBottomLayer() : level(MapControl::getInstance()->getCurLevel()) {}

// The buttons are built before catchUpAndLock because locking one hides its icon, badge and count
// label, which have to exist by then.
bool GlimBottomLayer::init() {
    if (!gx::Layer::init()) return false;
    setContentSize(gx::Director::getInstance().getWinSize());
    menu = gx::Menu::create();
    // The menu spans the bar exactly, so its items are placed against the bar's own edges.
    menu->setPosition(0, 0);
    menu->setContentSize(getContentSize());
    addChild(menu, 1);
    buildToolButtons();
    catchUpAndLock();
    return true;
}

// Builds the buttons in tool order: 0 hammer, 1 scissors, 2 wand, 3 bomb. The same index selects
// the tool's entry in the badge, label, locked and armed arrays, so the order must match
// everywhere.
void GlimBottomLayer::buildToolButtons() {
    using Callback = void (GlimBottomLayer::*)(gx::Ref*);
    const Callback callbacks[rules::kToolCount] = {
        &GlimBottomLayer::chuiziCallback, &GlimBottomLayer::dazuiCallback, &GlimBottomLayer::mofabangCallback,
        &GlimBottomLayer::bombCallback};
    gx::MenuItemImage* buttons[rules::kToolCount] = {};
    for (int i = 0; i < rules::kToolCount; ++i) {
        const rules::ToolInfo& info = rules::kTools[static_cast<size_t>(i)];
        // A copy made in each pass, so the lambda below can capture this button's own handler by
        // value and outlive the local table.
        Callback callback = callbacks[i];
        gx::MenuItemImage* button = gx::MenuItemImage::create(
            kButton, kButton, [this, callback](gx::Ref* sender) { (this->*callback)(sender); });
        button->setName(std::string("tool.") + info.name);
        // Lets the opacity set by lockTool carry over to the pictures on the button.
        button->setCascadeOpacityEnabled(true);
        menu->addChild(button);
        buttons[i] = button;

        // Tagged so that lockTool can hide it and setButtonPicture can centre it again. Its order
        // 3 keeps it below the badge at 4 and the mask at 14.
        gx::Sprite* icon = gx::Sprite::create(info.icon);
        icon->setScale(0.65f);
        button->addChild(icon, 3, kIconTag);
        centre(icon);

        gx::Sprite* badge = gx::Sprite::create(kBadge);
        button->addChild(badge, 4);
        // Over the button's bottom-right corner, as the badge picture is drawn to sit.
        const gx::Size size = button->getContentSize();
        badge->setPosition(size.width - 11, 15);
        toolBadges[static_cast<size_t>(i)] = badge;

        gx::LabelAtlas* label = gx::LabelAtlas::create("0", kCountFont, 24, 30, '0');
        label->setSpacing(-4);
        label->setAnchorPoint({0.5f, 0.5f});
        badge->addChild(label);
        toolCountLabels[static_cast<size_t>(i)] = label;
        // Replaces the placeholder "0" with the stored count. The label must be in toolCountLabels
        // and under its badge by now, because showToolCount finds it by index and centres it in
        // its parent.
        showToolCount(i);
    }
    toolBack1 = buttons[0];
    toolBack2 = buttons[1];
    toolBack3 = buttons[2];
    toolBack4 = buttons[3];

    // The row hangs on the second button. Moving it left by half a button and half of the 30-unit
    // gap makes the four sit evenly about the middle: with w = 100 its offset is -65, and the
    // third button comes to +65.
    const float w = toolBack1->getContentSize().width;
    LayoutUtil::layoutParentBottom(toolBack2, -15 - w / 2, 30);
    LayoutUtil::layoutLeft(toolBack1, toolBack2, -30, 0);
    LayoutUtil::layoutRight(toolBack3, toolBack2, 30, 0);
    LayoutUtil::layoutRight(toolBack4, toolBack3, 30, 0);

    itemsButton = gx::MenuItemImage::create("Images/tools/toolinfo-btn.png", "Images/tools/toolinfo-btn.png",
                                            [this](gx::Ref* sender) { toolItemsCallback(sender); });
    itemsButton->setName("tool.items");
    menu->addChild(itemsButton);
    // Tops level with the bomb's button: its count badge hangs over that button's bottom-right
    // corner, and there is no room to its right for both.
    LayoutUtil::layoutTopRight(itemsButton, toolBack4, 10, 0);

    pauseButton = gx::MenuItemImage::create("Images/gametop/menu-btn.png", "Images/gametop/menu-btn.png",
                                            [this](gx::Ref* sender) { settingCallback(sender); });
    pauseButton->setName("pause");
    gx::Sprite* pause = gx::Sprite::create("Images/gametop/pause.png");
    pauseButton->addChild(pause, 1);
    centre(pause);
    menu->addChild(pauseButton);
    LayoutUtil::layoutParentTopLeft(pauseButton, 3, -6);
}

void GlimBottomLayer::catchUpAndLock() {
    GameDataSaver* saver = GameDataSaver::getInstance();
    // Taken by reference so that the catch-up works on the saver's own list; a copy would leave
    // saveData below with the old progress.
    std::vector<bool>& guide = saver->getGuideProgress();
    rules::catchUpGuideProgress(MapControl::getInstance()->getCurStageID(), guide);
    saver->saveData();
    for (int i = 0; i < rules::kToolCount; ++i)
        if (rules::isToolLocked(static_cast<rules::Tool>(i), guide, level)) lockTool(i);
}

// Gives the button its locked look without disabling it. A tap still arrives, and toolTapped turns
// it away by asking the rules again rather than reading toolLocked.
void GlimBottomLayer::lockTool(int index) {
    gx::MenuItemImage* button = toolButton(index);
    if (!button) return;
    const size_t i = static_cast<size_t>(index);
    toolLocked[i] = true;
    button->setOpacity(175);
    gx::Sprite* lock = gx::Sprite::create(kLock);
    button->addChild(lock, 3, kLockTag);
    centre(lock);
    if (gx::Node* icon = button->getChildByTag(kIconTag)) icon->setVisible(false);
    toolBadges[i]->setVisible(false);
    toolCountLabels[i]->setVisible(false);
}

// Any index outside 0 to 3 gives nullptr, which lockTool, setButtonPicture and toolLook test for
// before touching the button.
gx::MenuItemImage* GlimBottomLayer::toolButton(int index) const {
    switch (index) {
        case 0:
            return toolBack1;
        case 1:
            return toolBack2;
        case 2:
            return toolBack3;
        case 3:
            return toolBack4;
        default:
            return nullptr;
    }
}

// Gives nullptr when the bar has no parent or its parent is not the play scene, so callers check
// the result before using it.
GlimPlayingScene2* GlimBottomLayer::board() const { return dynamic_cast<GlimPlayingScene2*>(getParent()); }

void GlimBottomLayer::chuiziCallback(gx::Ref*) { toolTapped(rules::Tool::Hammer); }
void GlimBottomLayer::dazuiCallback(gx::Ref*) { toolTapped(rules::Tool::Scissors); }
void GlimBottomLayer::mofabangCallback(gx::Ref*) { toolTapped(rules::Tool::Wand); }
void GlimBottomLayer::bombCallback(gx::Ref*) { toolTapped(rules::Tool::Bomb); }

// A locked tool ignores the tap. Otherwise the bar returns to rest, and then the tool is either
// armed on the board or, with none left, offered for purchase. Tapping the armed tool again arms
// it afresh rather than putting it away.
void GlimBottomLayer::toolTapped(rules::Tool tool) {
    const int index = static_cast<int>(tool);
    GameDataSaver* saver = GameDataSaver::getInstance();
    if (rules::isToolLocked(tool, saver->getGuideProgress(), level)) return;
    // Comes before both outcomes: it takes off the masks of an earlier tap, which would otherwise
    // pile up on the buttons when another tool is armed.
    updateLayer();
    AudioUtil::playSound(kClick);
    if (toolcounts::get(*saver, index) <= 0) {
        // The buttons now rest, so no tool may stay armed behind them: the next touch on a piece
        // would spend a tool the player no longer sees armed.
        if (GlimPlayingScene2* b = board()) {
            b->clearToolFlags();
            b->runRemoveSelectedChild();
        }
        switch (tool) {
            case rules::Tool::Hammer:
                chuiziBuyCallback();
                break;
            case rules::Tool::Scissors:
                dazuiBuyCallback();
                break;
            case rules::Tool::Wand:
                mofabangBuyCallback();
                break;
            case rules::Tool::Bomb:
                bombBuyCallback();
                break;
        }
        return;
    }
    if (GlimPlayingScene2* b = board()) {
        // All four flags are written on each tap, so one tool at most is armed. Going from hammer
        // to scissors sets the row flag and clears the hammer's in the same pass.
        b->setCanRemoveOne(tool == rules::Tool::Hammer);
        b->setCanRemoveRow(tool == rules::Tool::Scissors);
        b->setCanRemoveAll(tool == rules::Tool::Wand);
        b->setCanMakeBomb(tool == rules::Tool::Bomb);
        // The wand starts its effect on the pieces as soon as it is armed; the other tools make
        // the call that is also used when disarming, so nothing of an earlier wand stays behind.
        if (tool == rules::Tool::Wand) {
            b->runSelectedAllAction();
        } else {
            b->runRemoveSelectedChild();
        }
    }
    // The chosen button keeps its full size and gets the armed picture, while the other three
    // shrink to 0.8 and are masked. The mask is a matter of looks: toolTapped does not test for
    // it, so a tap there switches tools.
    for (int i = 0; i < rules::kToolCount; ++i) {
        gx::MenuItemImage* button = toolButton(i);
        if (i == index) {
            setButtonPicture(i, kButtonArmed);
            toolArmed[static_cast<size_t>(i)] = true;
            continue;
        }
        button->setScale(0.8f);
        gx::Sprite* mask = gx::Sprite::create(kMask);
        button->addChild(mask, 14, kMaskTag);
        centre(mask);
    }
}

// Normal and selected states each get a sprite of their own, as one node cannot serve as both. The
// icon is centred again in case the new picture differs in size.
void GlimBottomLayer::setButtonPicture(int index, const char* picture) {
    gx::MenuItemImage* button = toolButton(index);
    if (!button) return;
    button->setNormalImage(gx::Sprite::create(picture));
    button->setSelectedImage(gx::Sprite::create(picture));
    if (gx::Node* icon = button->getChildByTag(kIconTag)) centre(icon);
}

// Resets the look of the bar and leaves the board's tool flags alone; whoever needs the tool
// disarmed must also call clearToolFlags on the board.
void GlimBottomLayer::updateLayer() {
    for (int i = 0; i < rules::kToolCount; ++i) {
        gx::MenuItemImage* button = toolButton(i);
        if (!button) continue;
        // Tested before the flag is cleared on the next line; the other way round, the armed
        // picture would never be taken off.
        if (toolArmed[static_cast<size_t>(i)]) setButtonPicture(i, kButton);
        toolArmed[static_cast<size_t>(i)] = false;
        button->setScale(1.0f);
        button->removeChildByTag(kMaskTag);
    }
}

void GlimBottomLayer::showToolCount(int index) {
    if (!rules::isToolIndex(index)) return;
    gx::LabelAtlas* label = toolCountLabels[static_cast<size_t>(index)];
    if (!label) return;
    // The badge's digits have no minus sign: a count below zero (tools used twice on two installs)
    // is none to use, and says so.
    char text[16];
    // A stored -2 is shown as 0, while the stored value itself stays as it is.
    std::snprintf(text, sizeof text, "%d",
                  std::max(0, toolcounts::get(*GameDataSaver::getInstance(), index)));
    label->setString(text);
    // The text's width changes with its digits, as from 9 to 10, so it is centred after each
    // change.
    centre(label);
}

// Spends a tool and puts the bar to rest: a count of 3 with an amount of 1 is stored and shown as
// 2. The new count is set before saveData and uploadData so that both work with it.
void GlimBottomLayer::decToolOfIndex(int index, int amount) {
    updateLayer();
    GameDataSaver* saver = GameDataSaver::getInstance();
    if (rules::isToolIndex(index)) {
        toolcounts::set(*saver, index, toolcounts::get(*saver, index) - amount);
        showToolCount(index);
        Analytics::use(rules::kTools[static_cast<size_t>(index)].item, 1, kUsePrice);
    }
    saver->saveData();
    saver->uploadData();
}

// The request is noted before looking for panels, so lastPurchaseAsked tells of it even when none
// are installed. The other three purchase callbacks do the same with their own index.
void GlimBottomLayer::chuiziBuyCallback() {
    lastPurchaseAsked = 0;
    if (BottomBarPanels* panels = BottomBarPanels::installed()) {
        panels->openToolPurchase(*this, 0);
        return;
    }
    gx::log("tool bar: no store to sell hammers");
}

void GlimBottomLayer::dazuiBuyCallback() {
    lastPurchaseAsked = 1;
    if (BottomBarPanels* panels = BottomBarPanels::installed()) {
        panels->openToolPurchase(*this, 1);
        return;
    }
    gx::log("tool bar: no store to sell scissors");
}

void GlimBottomLayer::mofabangBuyCallback() {
    lastPurchaseAsked = 2;
    if (BottomBarPanels* panels = BottomBarPanels::installed()) {
        panels->openToolPurchase(*this, 2);
        return;
    }
    gx::log("tool bar: no store to sell magic wands");
}

// The index 3 must agree with the bomb's place in the tool order, since the panel learns from it
// which tool to sell.
void GlimBottomLayer::bombBuyCallback() {
    lastPurchaseAsked = 3;
    if (BottomBarPanels* panels = BottomBarPanels::installed()) {
        panels->openToolPurchase(*this, 3);
        return;
    }
    gx::log("tool bar: no store to sell bombs");
}

void GlimBottomLayer::settingCallback(gx::Ref*) {
    if (BottomBarPanels* panels = BottomBarPanels::installed()) {
        panels->openSettings(*this);
        return;
    }
    gx::log("tool bar: no settings panel to open");
}

// Reports what the bar shows rather than what is stored: the count is parsed back from the label,
// so a stored -1 reads as 0. An index without a button returns a default ToolLook.
GlimBottomLayer::ToolLook GlimBottomLayer::toolLook(int index) const {
    ToolLook look;
    gx::MenuItemImage* button = toolButton(index);
    if (!button) return look;
    const size_t i = static_cast<size_t>(index);
    look.shownCount = toolCountLabels[i] ? std::atoi(toolCountLabels[i]->getString().c_str()) : 0;
    look.locked = toolLocked[i];
    look.armed = toolArmed[i];
    // No flag is kept for the mask; the tagged child that toolTapped adds and updateLayer removes
    // is the record.
    look.masked = button->getChildByTag(kMaskTag) != nullptr;
    return look;
}
