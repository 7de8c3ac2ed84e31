// Building the tool confirmation, and buying three of the tool or sending the player to the store.
#include "screens/ToolPurchaseDialog.h"

#include "board/GlimBottomLayer.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "progress/Purchases.h"
#include "screens/StorePanel.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"

// Sells three of one tool for leaves. open() checks its arguments, puts the dialog beside the bar
// under the same parent and lists it; init() then builds the panel from the tool's entry in
// kOffers. The buy button compares the leaves with the price: too few opens the store over the
// dialog, enough closes the dialog and makes the purchase. m_closed is shared by the buy button,
// close() and tapPoints(), and ends the work of all three once set.
ToolPurchaseDialog* ToolPurchaseDialog::open(GlimBottomLayer& bar, int toolIndex) {
    AudioUtil::playSound(screenkit::kClick);
    // init() indexes kOffers, which has four entries, with no check of its own, so the index has
    // to be refused here.
    if (toolIndex < 0 || toolIndex > 3 || !bar.getParent()) return nullptr;
    ToolPurchaseDialog* dialog = gx::createNode<ToolPurchaseDialog>(bar, toolIndex);
    if (!dialog) return nullptr;
    dialog->setName("toolbuy");
    bar.getParent()->addChild(dialog, 100, kTag);
    MapControl::getInstance()->getDialogStack().push(dialog);
    return dialog;
}

bool ToolPurchaseDialog::init() {
    if (!gx::Layer::init()) return false;
    const Offer& offer = kOffers[m_index];
    gx::LayerColor* dim = gx::LayerColor::create(gx::Color4B(0, 0, 0, 0));
    addChild(dim, 10, 100);
    // The dim layer starts fully transparent and fades in to 125 of 255, at z 10 so that it stays
    // under the panel at 12.
    dim->runAction(gx::FadeTo::create(0.3f, 125));

    m_panel = screenkit::panel("Images/dialog/startkuang.png", 252, gx::Size(400, 252));
    addChild(m_panel, 12);
    LayoutUtil::layoutParentCenter(m_panel, 0, 0);
    m_panel->setScale(0);
    m_panel->runAction(screenkit::popIn());

    gx::Label* name = screenkit::label(offer.name, 30);
    m_panel->addChild(name);
    LayoutUtil::layoutParentTop(name, 0, -10);
    // The middle slice starts at x 50 and is 20 wide, so the ends keep their 50 and 66 while the
    // middle stretches: at a width of 336 it fills 336 - 116 = 220. The height stays the picture's
    // 94.
    gx::NineSliceSprite* strip = gx::NineSliceSprite::create(
        "Images/tools/toolinfo-bg.png", gx::Rect(0, 0, 136, 94), gx::Rect(50, 0, 20, 94));
    strip->setPreferredSize(gx::Size(336, 94));
    m_panel->addChild(strip, 1);
    LayoutUtil::layoutParentTop(strip, 0, -50);
    gx::Sprite* tool = gx::Sprite::create(offer.picture);
    tool->setScale(0.8f);
    strip->addChild(tool);
    LayoutUtil::layoutParentLeft(tool, 4, 0);
    gx::Label* description = screenkit::label(offer.description, 26, gx::Color3B(68, 93, 129));
    strip->addChild(description);
    LayoutUtil::layoutParentLeft(description, 110, 0);
    gx::Label* three = screenkit::label("+3", 26, gx::Color3B(245, 106, 19));
    strip->addChild(three);
    LayoutUtil::layoutParentBottomLeft(three, 70, 8);

    gx::Menu* menu = screenkit::menuOver(m_panel, 5);
    gx::MenuItemImage* buy =
        screenkit::button("Images/dialog/btn-back.png", "toolbuy.ok", [this](gx::Ref*) { buyAckCallback(); });
    menu->addChild(buy);
    LayoutUtil::layoutParentBottom(buy, 0, 30);
    gx::Sprite* leaf = gx::Sprite::create("Images/uibg/yezi.png");
    leaf->setScale(0.8f);
    buy->addChild(leaf);
    LayoutUtil::layoutParentCenter(leaf, -30, 0);
    gx::Label* price = screenkit::label(std::to_string(offer.price), 36);
    buy->addChild(price);
    LayoutUtil::layoutParentCenter(price, 30, 0);

    screenkit::outsideTapLayer(this, m_panel, 11, [this] { close(); });
    return true;
}

void ToolPurchaseDialog::onExit() {
    screenkit::forgetDialog(this);
    gx::Layer::onExit();
}

void ToolPurchaseDialog::buyAckCallback() {
    if (m_closed) return;
    AudioUtil::playSound(screenkit::kClick);
    auto* saver = GameDataSaver::getInstance();
    // At a price of 60, 59 leaves open the store and 60 buy. The dialog stays open under the
    // store, so the player can press buy again afterwards.
    if (saver->getCurYezi() < kOffers[m_index].price) {
        StorePanel::open(getParent(), 150, false);
        return;
    }
    // Bar and index are copied first because close() takes the dialog down; nothing after it reads
    // a member.
    GlimBottomLayer* bar = m_bar;
    const int index = m_index;
    close();
    // The bar's count is redrawn only when the purchase reports success.
    if (purchases::buyThreeTools(*saver, index, kOffers[index].price)) bar->showToolCount(index);
}

void ToolPurchaseDialog::close() {
    if (m_closed) return;
    // Set before the take-down, so a repeated call returns at once.
    m_closed = true;
    screenkit::takeDown(this);
}

std::vector<std::pair<std::string, gx::Vec2>> ToolPurchaseDialog::tapPoints() const {
    if (m_closed) return {};
    return {{"toolbuy.close", screenkit::belowPanel(this, m_panel, 60)}};
}
