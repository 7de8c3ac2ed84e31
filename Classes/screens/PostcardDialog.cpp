// Building the postcard dialog's three states, its rise, the reward and the share.
#include "screens/PostcardDialog.h"

#include <cstdio>

#include "engine/action/ActionInterval.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "online/FacebookHelper.h"
#include "online/UsersManager.h"
#include "progress/AchievementRules.h"
#include "progress/GameDataSaver.h"
#include "screens/GlimMenuLayer.h"
#include "screens/QuestionDialog.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"

namespace {
constexpr const char* kLeaf = "Images/uibg/yezi.png";
constexpr float kTextMargin = 40;

std::string times(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "x%d", n);
    return buf;
}
}  // namespace

bool PostcardDialog::init() {
    // Rejecting a bad index here lets the later rule and picture lookups use m_index unchecked.
    if (m_index < 0 || m_index >= achievements::kShown) return false;
    if (!initPanel("Images/uibg/postcard/postcardkuang.png", 704, gx::Size(562, 704), 2, false)) return false;
    // The dialog lives on the list, which sits kMargin right of the screen's left edge.
    setPosition(-GlimMenuLayer::kMargin, 0);
    const float h = gx::Director::getInstance().getWinSize().height;
    // Replaces the base's starting place 800 above the centre with one a full window height below
    // it, because this panel rises instead of dropping.
    LayoutUtil::layoutParentCenter(m_dialogSprite, 0, -h);
    m_picture = screenkit::picture(achievements::postcardPath(m_index));
    if (m_picture) {
        m_dialogSprite->addChild(m_picture, 1);
        LayoutUtil::layoutParentBottom(m_picture, 0, 168);
    }
    // Must come last: fill() uses the panel and menu made by initPanel() and the picture, if there
    // is one.
    fill();
    return true;
}

void PostcardDialog::onEnter() {
    PanelDialog::onEnter();
    // The flag is the one appear() tests, so a later appear() does nothing and cannot add the
    // base's drop to this rise.
    if (m_appeared) return;
    m_appeared = true;
    const float h = gx::Director::getInstance().getWinSize().height;
    // The moves add up to exactly h: up h, down 50, up 50. The panel started h below the centre,
    // so it comes to rest there; a change to one step needs a matching change in another or in
    // init().
    m_dialogSprite->runAction(gx::Sequence::create(gx::MoveBy::create(0.2f, gx::Vec2(0, h)),
                                                   gx::MoveBy::create(0.1f, gx::Vec2(0, -50)),
                                                   gx::MoveBy::create(0.15f, gx::Vec2(0, 50))));
    m_layerColor->runAction(gx::FadeTo::create(0.2f, 125));
}

void PostcardDialog::fill() {
    if (m_content) m_content->removeFromParentAndCleanup(true);
    m_content = gx::Node::create();
    m_content->setContentSize(m_dialogSprite->getContentSize());
    m_dialogSprite->addChild(m_content, 2);
    m_menu->removeAllChildren();

    const GameDataSaver& saver = *GameDataSaver::getInstance();
    const achievements::Rule& rule = achievements::rule(m_index);
    const bool earned = achievements::isEarned(saver, m_index);
    if (m_picture) {
        if (earned) m_picture->setShaderProgram("");
        else graySprite(m_picture);
    }
    gx::Label* name = screenkit::label(achievements::postcardName(m_index), 40);
    m_content->addChild(name);
    LayoutUtil::layoutParentTop(name, 0, -12);
    gx::Label* description = screenkit::label(rule.description, earned ? 24 : 26);
    // Inside the panel's border, which is about 24 wide on each side.
    screenkit::fitWidth(description, m_dialogSprite->getContentSize().width - 2 * kTextMargin);
    m_content->addChild(description);
    LayoutUtil::layoutParentBottom(description, 0, 118);
    // A description on two lines starts under the picture instead.
    if (m_picture) {
        const float top = description->getBoundingBox().getMaxY();
        const float under = m_picture->getBoundingBox().getMinY() - 6;
        if (top > under) description->setPositionY(description->getPositionY() - (top - under));
    }
    if (!earned) {
        gx::Label* progress = screenkit::label(achievements::progressText(saver, m_index), 26);
        m_content->addChild(progress);
        LayoutUtil::layoutBottom(progress, description, 0, -20);
        if (gx::Sprite* leaf = screenkit::picture(kLeaf)) {
            m_content->addChild(leaf);
            // Under the progress text, which in our font reaches 47 below the description: 40
            // below the description put the leaf and its amount on it.
            LayoutUtil::layoutBottom(leaf, progress, -20, -8);
            gx::Label* amount = screenkit::label(times(rule.reward), 32);
            m_content->addChild(amount);
            LayoutUtil::layoutRight(amount, leaf, 5, 0);
        }
        return;
    }
    if (!achievements::isCollected(saver, m_index)) {
        const int reward = rule.reward;
        gx::MenuItemImage* button = screenkit::button("Images/uibg/postcard/btn.png", "postcard.reward",
                                                      [this, reward](gx::Ref*) { rewardCallback(reward); });
        m_menu->addChild(button);
        LayoutUtil::layoutParentBottom(button, 0, 15);
        gx::Label* text = screenkit::label("Reward", 44);
        button->addChild(text);
        LayoutUtil::layoutParentLeft(text, 44, 0);
        if (gx::Sprite* leaf = screenkit::picture(kLeaf)) {
            leaf->setScale(0.8f);
            button->addChild(leaf);
            LayoutUtil::layoutRight(leaf, text, 20, 0);
            gx::Label* amount = screenkit::label(times(reward), 32);
            button->addChild(amount);
            LayoutUtil::layoutRight(amount, leaf, 0, 0);
        }
        return;
    }
    gx::MenuItemImage* share = screenkit::button("Images/uibg/postcard/btn-share.png", "postcard.share",
                                                 [this](gx::Ref*) { shareCallback(); });
    m_menu->addChild(share);
    LayoutUtil::layoutParentBottom(share, 0, 15);
}

// The amount passed in is ignored. achievements::collect() gets only the saver and the index, so
// the number on the button does not decide what is paid.
void PostcardDialog::rewardCallback(int /*reward*/) {
    if (m_closing) return;
    AudioUtil::playSound(screenkit::kClick);
    // The rules pay only an earned, uncollected postcard: a second tap before the panel changes
    // pays nothing.
    GameDataSaver* saver = GameDataSaver::getInstance();
    if (achievements::collect(*saver, m_index) <= 0) return;
    saver->saveData();
    saver->uploadData();
    // The pressed button is one of those fill() replaces: not while its own callback runs.
    scheduleOnce([this](float) { fill(); }, 0, "postcard.fill");
    // Runs before the scheduled fill(), so the owner is told while this dialog still shows its
    // reward button; the saver already holds the collected state.
    if (m_onCollected) m_onCollected();
}

void PostcardDialog::shareCallback() {
    if (m_closing) return;
    // Without a known player the share would sign the player in to Facebook: asked first.
    if (UsersManager::getInstance()->getUser() == nullptr) {
        AudioUtil::playSound(screenkit::kClick);
        QuestionDialog::open(getParent(), getLocalZOrder() + 1, "sharelogin",
                             "Sign in to Facebook\nto share?",
                             [] { feedpost::post(feedpost::Source::PostcardDialog, false); });
        return;
    }
    feedpost::post(feedpost::Source::PostcardDialog, true);
    AudioUtil::playSound(screenkit::kClick);
}

void PostcardDialog::graySprite(gx::Sprite* sprite) { GlimMenuLayer::graySprite(sprite); }
