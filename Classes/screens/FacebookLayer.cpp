// Building the strip and switching it between the invitation and the leaderboard.
#include "screens/FacebookLayer.h"

#include "engine/event/NotificationCenter.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/scene/Director.h"
#include "online/FacebookHelper.h"
#include "online/UsersManager.h"
#include "screens/LeaderboardLayer.h"
#include "screens/ScreenKit.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"

// Builds two sets of children in one strip and shows one of them, depending on whether
// UsersManager has a user. init() creates both sets up front, and updateData() then only flips
// their visibility and refills the leaderboard, so it can be called again at any time after
// init(). While on screen, the strip also listens for the portraits' notification and refreshes
// itself when it comes.
FacebookLayer* FacebookLayer::create(int level) { return gx::createNode<FacebookLayer>(level); }

bool FacebookLayer::init() {
    if (!BaseLayer::init()) return false;
    // The screen's width, not 768: the strip spans the window (614 on a phone), and 768 would
    // put its edges and the ME button off a phone's screen.
    const float width = gx::Director::getInstance().getVisibleSize().width;
    // Set before any child is added, because the layout calls below place children against the
    // strip's size.
    setContentSize({width, kHeight});

    gx::NineSliceSprite* background = gx::NineSliceSprite::create(
        "Images/highscore/topBG.png", gx::Rect(0, 0, 220, 210), gx::Rect(201, 0, 20, 210));
    background->setContentSize({width, kHeight});
    addChild(background);
    LayoutUtil::layoutParentCenter(background, 0, 0);

    gx::Label* title = gx::Label::createWithTTF("Best Score", "fonts/HAMRFAT.TTF", 34);
    addChild(title, 1);
    LayoutUtil::layoutParentTopLeft(title, 10, -3);
    m_invitation = gx::Label::createWithTTF("See how your friends are doing! Connect to \nFacebook!",
                                            "fonts/HAMRFAT.TTF", 30);
    addChild(m_invitation, 1);
    gx::MenuItemImage* connect = screenkit::button("Images/slidemenu/facebook.png", "strip.connect",
                                                   [this](gx::Ref* s) { menuFacebookConnectCallback(s); });
    // Narrow screens would cut the long first line, and its two lines at full size reach down to
    // the connect button: it shrinks to the room between the title and the button instead.
    const float roomWidth = width - 40;
    // What is left of the height after the text's top offset (50), the button with its bottom
    // offset (10) and a gap of 4: with a button 70 high, 190 - 50 - 80 - 4 = 56. These numbers
    // must follow the offsets used in the layout calls for the text and the button.
    const float roomHeight = kHeight - 50 - (10 + connect->getContentSize().height) - 4;
    const gx::Size text = m_invitation->getContentSize();
    float scale = 1;
    if (text.width > roomWidth && roomWidth > 0) scale = roomWidth / text.width;
    // Tests the height after the width's shrink, so the smaller scale wins. For a text of 640 by
    // 72 in a room of 574 by 56, the width gives 0.897 and a height of about 64.6, still too tall,
    // so the scale becomes 56 / 72 = 0.778. It does not grow above 1, and a room of zero or less
    // is skipped, so the scale cannot turn zero or negative.
    if (text.height * scale > roomHeight && roomHeight > 0) scale = roomHeight / text.height;
    m_invitation->setScale(scale);
    LayoutUtil::layoutParentTopLeft(m_invitation, 20, -50);

    m_connectMenu = gx::Menu::create(connect);
    // With the strip's size and its origin at 0, 0, the menu matches the strip, so the button's
    // offsets from the parent's edges are offsets from the strip's edges.
    m_connectMenu->setContentSize(getContentSize());
    m_connectMenu->setPosition(0, 0);
    addChild(m_connectMenu, 1);
    LayoutUtil::layoutParentBottom(connect, 0, 10);

    gx::MenuItemImage* me =
        screenkit::button("Images/highscore/me.png", "strip.me", [this](gx::Ref* s) { menuMeCallback(s); });
    gx::MenuItemImage* first = screenkit::button("Images/highscore/no1.png", "strip.no1",
                                                 [this](gx::Ref* s) { menuNo1Callback(s); });
    m_jumpMenu = gx::Menu::create(me, first);
    m_jumpMenu->setContentSize(getContentSize());
    m_jumpMenu->setPosition(0, 0);
    // One level above the leaderboard, so the two jump buttons are drawn over it.
    addChild(m_jumpMenu, 2);
    LayoutUtil::layoutParentTopRight(me, -22, -22);
    // Placed relative to the ME button, which must therefore have its position already.
    LayoutUtil::layoutLeft(first, me, -18, 0);

    m_leaderboard = LeaderboardLayer::create(m_level);
    addChild(m_leaderboard, 1);
    LayoutUtil::layoutParentBottom(m_leaderboard, 0, 0);
    // Comes last because it uses the invitation, both menus and the leaderboard without checking
    // them for null.
    updateData();
    return true;
}

namespace {
constexpr const char* kPicsDownloaded = "onPicsDownloaded";
}

void FacebookLayer::onEnter() {
    BaseLayer::onEnter();
    // Registered on each entry, so a strip that leaves the screen and returns gets another refresh
    // even if an earlier notification ended its listening.
    gx::NotificationCenter::getInstance().addObserver(
        this,
        [this](void*) {
            gx::NotificationCenter::getInstance().removeObserver(this, kPicsDownloaded);
            updateData();
        },
        kPicsDownloaded);
}

void FacebookLayer::onExit() {
    // Covers a strip closed before the portraits arrive: the callback captures this layer and must
    // not stay registered after it.
    gx::NotificationCenter::getInstance().removeObserver(this, kPicsDownloaded);
    BaseLayer::onExit();
}

void FacebookLayer::updateData() {
    const bool known = UsersManager::getInstance()->getUser() != nullptr;
    m_invitation->setVisible(!known);
    m_connectMenu->setVisible(!known);
    m_leaderboard->setVisible(known);
    m_jumpMenu->setVisible(known);
    // The leaderboard is refilled only for a known user; otherwise it is hidden and keeps what it
    // had.
    if (known) m_leaderboard->updateData(m_level);
}

void FacebookLayer::menuFacebookConnectCallback(gx::Ref* /*sender*/) {
    AudioUtil::playSound(screenkit::kClick);
    // The strip does not change here: it keeps the invitation until updateData() next runs and
    // finds a user.
    FacebookHelper::getInstance()->login();
}

void FacebookLayer::menuMeCallback(gx::Ref* /*sender*/) {
    AudioUtil::playSound(screenkit::kClick);
    // The index is read at the tap rather than stored, since a refill of the leaderboard may move
    // the player's entry.
    m_leaderboard->jumpToCell(m_leaderboard->getMeIndex());
}

void FacebookLayer::menuNo1Callback(gx::Ref* /*sender*/) {
    AudioUtil::playSound(screenkit::kClick);
    m_leaderboard->jumpToCell(0);
}
