// Building the rating prompt, its reward and its closing.
#include "screens/RateDialog.h"

#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "progress/ToolCounts.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"
#include "shell/host/HostCalls.h"

bool RateDialog::init() {
    if (!gx::Layer::init()) return false;
    m_dim = gx::LayerColor::create(gx::Color4B(0, 0, 0, 0));
    addChild(m_dim, 0);

    m_panel = screenkit::panel("Images/dialog/startkuang.png", 252, gx::Size(400, 252));
    addChild(m_panel, 3);
    LayoutUtil::layoutParentCenter(m_panel, 0, 0);
    m_panel->setScale(0);

    if (gx::Sprite* girl = screenkit::picture("Images/dialog/girl.png")) {
        m_panel->addChild(girl);
        LayoutUtil::layoutParentTopLeft(girl, 28, -37);
    }
    gx::Label* title = screenkit::label("Rate 5 stars!", 28);
    m_panel->addChild(title);
    LayoutUtil::layoutParentTop(title, 71, -56);
    gx::Label* reward = screenkit::label("Reward:", 28);
    m_panel->addChild(reward);
    LayoutUtil::layoutParentTop(reward, 34, -100);
    gx::Sprite* leaf = gx::Sprite::create("Images/uibg/yezi.png");
    leaf->setScale(0.7f);
    m_panel->addChild(leaf);
    LayoutUtil::layoutRight(leaf, reward, 5, 0);
    gx::Label* amount = screenkit::label("100", 30);
    m_panel->addChild(amount);
    LayoutUtil::layoutRight(amount, leaf, 5, 0);

    gx::Menu* menu = screenkit::menuOver(m_panel, 5);
    gx::MenuItemImage* rate =
        screenkit::button("Images/dialog/btn-back.png", "rate.rate", [this](gx::Ref* s) { rateCallback(s); });
    menu->addChild(rate);
    // Under the texts, right of the girl, whom a centred button would cover.
    LayoutUtil::layoutParentBottom(rate, 71, 24);
    gx::Label* rateLabel = screenkit::label("Rate", 32);
    rate->addChild(rateLabel);
    LayoutUtil::layoutParentCenter(rateLabel, 0, 0);

    // Swallows every touch, so a tap outside the panel closes the prompt and cannot also press
    // the win dialog's buttons beneath it; the panel's menu sits above and sees its touch first.
    screenkit::outsideTapLayer(this, m_panel, 1, [this] { close(); });
    return true;
}

void RateDialog::onEnter() {
    gx::Layer::onEnter();
    m_dim->runAction(gx::FadeTo::create(0.2f, 125));
    m_panel->runAction(screenkit::popIn());
}

void RateDialog::onExit() {
    screenkit::forgetDialog(this);
    gx::Layer::onExit();
}

void RateDialog::rateCallback(gx::Ref* /*sender*/) {
    if (m_closed) return;
    AudioUtil::playSound(screenkit::kClick);
    GameDataSaver* saver = GameDataSaver::getInstance();
    saver->setCurYezi(toolcounts::added(saver->getCurYezi(), 100));
    saver->setHasRated(true);
    saver->saveData();
    saver->uploadData();
    RateHelperJNI::rate();
    close();
}

void RateDialog::close() {
    if (m_closed) return;
    m_closed = true;
    // Closing runs inside one of the prompt's own touch handlers: it stays alive until the frame
    // ends, so a second tap in the same frame finds it closed instead of freed.
    screenkit::takeDown(this, true);
}

std::vector<std::pair<std::string, gx::Vec2>> RateDialog::tapPoints() const {
    if (m_closed) return {};
    return {{"rate.close", screenkit::belowPanel(this, m_panel, 60)}};
}
