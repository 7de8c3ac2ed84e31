// Building the refill confirmation (dim, popping panel, the price button) and closing it.
#include "screens/RefillDialog.h"

#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"

// Asks for confirmation before a lives refill and leaves the purchase to the caller. open()
// returns null without a parent or with lives already at kMaxLives, though the click has sounded
// by then; otherwise it attaches the dialog and pushes it on the open-dialog stack. The buy button
// only calls the ack, which has to call dismiss() itself, as LoseDialog::buyAckCallback() does. A
// tap outside dismisses without the ack, and m_dismissed makes whichever comes first final.
RefillDialog* RefillDialog::open(gx::Node* parent, int z, Ack ack) {
    AudioUtil::playSound(screenkit::kClick);
    if (!parent || GameDataSaver::getInstance()->getCurLives() >= GameDataSaver::kMaxLives) return nullptr;
    RefillDialog* dialog = gx::createNode<RefillDialog>(std::move(ack));
    if (!dialog) return nullptr;
    parent->addChild(dialog, z, z);
    dialog->setName("refill");
    MapControl::getInstance()->getDialogStack().push(dialog);
    return dialog;
}

bool RefillDialog::init() {
    if (!gx::Layer::init()) return false;
    gx::LayerColor* dim = gx::LayerColor::create(gx::Color4B(0, 0, 0, 0));
    addChild(dim, 10, 100);
    dim->runAction(gx::FadeTo::create(0.3f, 125));

    m_panel = screenkit::panel("Images/dialog/startkuang.png", 252, gx::Size(400, 252));
    addChild(m_panel, 12, 101);
    LayoutUtil::layoutParentCenter(m_panel, 0, 0);
    // Scale 0 keeps the panel out of sight until the pop-in action enlarges it.
    m_panel->setScale(0);
    m_panel->runAction(screenkit::popIn());

    gx::Label* question = screenkit::label("Are you sure to \n buy a refill?", 36);
    question->setAlignment(gx::TextHAlignment::Center);
    m_panel->addChild(question);
    LayoutUtil::layoutParentTop(question, 0, -44);

    gx::Menu* menu = screenkit::menuOver(m_panel, 5);
    gx::MenuItemImage* buy = screenkit::button("Images/dialog/btn-back.png", "refill.buy", [this](gx::Ref*) {
        // A tap that arrives after the dismissal must not reach the ack, or the caller could buy a
        // second time. The ack may also be empty, and calling an empty std::function throws.
        if (m_dismissed) return;
        if (m_ack) m_ack(*this);
    });
    menu->addChild(buy);
    LayoutUtil::layoutParentBottom(buy, 0, 25);
    gx::Sprite* leaf = gx::Sprite::create("Images/uibg/yezi.png");
    leaf->setScale(0.8f);
    buy->addChild(leaf);
    LayoutUtil::layoutParentCenter(leaf, -30, 0);
    gx::Label* price = screenkit::label("50", 36);
    buy->addChild(price);
    LayoutUtil::layoutParentCenter(price, 30, 0);

    // Under the panel's menu, so that the button sees its touch first.
    screenkit::outsideTapLayer(this, m_panel, 11, [this] { dismiss(); });
    return true;
}

void RefillDialog::onExit() {
    // onExit() also runs when the parent leaves the scene without dismiss() having been called, so
    // the dialog is forgotten here as well.
    screenkit::forgetDialog(this);
    gx::Layer::onExit();
}

void RefillDialog::dismiss() {
    if (m_dismissed) return;
    // Set before the take-down, so that a repeated call returns above instead of starting it
    // again.
    m_dismissed = true;
    screenkit::takeDown(this);
}

std::vector<std::pair<std::string, gx::Vec2>> RefillDialog::tapPoints() const {
    if (m_dismissed) return {};
    return {{"refill.close", screenkit::belowPanel(this, m_panel, 60)}};
}
