// Building the slide-out menu, sliding the board, and its buttons and switches.
#include "screens/GlimPlayMenuLayer.h"

#include <string>
#include <tuple>

#include "board/GlimPlayingScene2.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "progress/Purchases.h"
#include "screens/BackAckDialog.h"
#include "screens/LevelDialogs.h"
#include "screens/ScreenKit.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"
#include "shell/host/HostCalls.h"

namespace {
// Builds a panel of buttons and switches for the play screen and moves the board, not the panel,
// to bring it in and out. init lays the contents out from the save record; slideIn and slideOut
// then flip m_shown, run one tagged action on the board and add or remove a touch layer over the
// part of the board left in sight. Restart and back slide the panel out before they put a question
// up. The switch callbacks flip one saved setting each and redraw its button from the result.
constexpr const char* kOn = "Images/slidemenu/btn-on.png";
constexpr const char* kOff = "Images/slidemenu/btn-off.png";
constexpr float kBounce = 50;
// Shared by both slides, so that either can stop the other's action on the board before starting
// its own.
constexpr int kSlideTag = 0x51de;
}  // namespace

GlimPlayMenuLayer* GlimPlayMenuLayer::create(GlimPlayingScene2* board) {
    return gx::createNode<GlimPlayMenuLayer>(board);
}

bool GlimPlayMenuLayer::init() {
    if (!gx::Layer::init()) return false;
    setName("playMenu");
    const gx::Size window = gx::Director::getInstance().getWinSize();
    // The same width as the slide's distance, so the panel fills the window beside the strip: 546
    // on a window 640 wide.
    const gx::Size size(window.width - kStrip, window.height);
    setContentSize(size);
    gx::NineSliceSprite* bg = gx::NineSliceSprite::create("Images/slidemenu/BG.jpg", gx::Rect(0, 0, 36, 36),
                                                          gx::Rect(10, 10, 10, 10));
    bg->setPreferredSize(size);
    addChild(bg, 0);
    LayoutUtil::layoutParentCenter(bg, 0, 0);

    gx::Menu* menu = screenkit::menuOver(this, 1);
    m_facebook = screenkit::button("Images/slidemenu/facebook.png", "playmenu.facebook",
                                   [this](gx::Ref* s) { facebookCallback(s); });
    menu->addChild(m_facebook);
    LayoutUtil::layoutParentTop(m_facebook, 0, -140);
    // Offered only while no Facebook id is saved. Hidden, the button still keeps its place, since
    // restart is laid out from it.
    m_facebook->setVisible(GameDataSaver::getInstance()->getFacebookId().empty());
    gx::MenuItemImage* restart = screenkit::button("Images/slidemenu/restart.png", "playmenu.restart",
                                                   [this](gx::Ref* s) { restartCallback(s); });
    menu->addChild(restart);
    // Each button is placed from the one above, so facebook, restart and back have to be laid out
    // in this order.
    LayoutUtil::layoutBottom(restart, m_facebook, 0, -30);
    gx::MenuItemImage* back = screenkit::button("Images/slidemenu/backtomap.png", "playmenu.back",
                                                [this](gx::Ref* s) { backCallback(s); });
    menu->addChild(back);
    LayoutUtil::layoutBottom(back, restart, 0, -30);

    // Two rows of two switches, each with its name under it.
    auto* saver = GameDataSaver::getInstance();
    m_voice = screenkit::button(kOn, "playmenu.voice", [this](gx::Ref* s) { voiceCallback(s); });
    m_music = screenkit::button(kOn, "playmenu.music", [this](gx::Ref* s) { musicCallback(s); });
    m_notification =
        screenkit::button(kOn, "playmenu.notification", [this](gx::Ref* s) { notificationCallback(s); });
    m_vibration = screenkit::button(kOn, "playmenu.vibration", [this](gx::Ref* s) { vibrationCallback(s); });
    // All four were created with the "on" picture; this puts the saved state in its place.
    showSwitch(m_voice, saver->getVoiceBtn());
    showSwitch(m_music, saver->getMusicBtn());
    showSwitch(m_notification, saver->getNotificationBtn());
    showSwitch(m_vibration, saver->getVibrationBtn());
    // Two rows of two switches under the buttons, each switch with its name under it.
    constexpr float kRowGap = 110;
    const std::tuple<gx::MenuItemImage*, const char*, float, int> switchesShown[] = {
        {m_voice, "Voice", -1.0f, 0},
        {m_music, "Music", 1.0f, 0},
        {m_notification, "Notification", -1.0f, 1},
        {m_vibration, "Vibration", 1.0f, 1}};
    for (const auto& [button, text, side, row] : switchesShown) {
        menu->addChild(button);
        // The side gives the sign of a quarter of the width, the row the drop below the back
        // button. With a panel 546 wide, Vibration (side 1, row 1) gets 136.5 and -50 - 110 =
        // -160.
        LayoutUtil::layoutBottom(button, back, side * size.width / 4, -50 - row * kRowGap);
        gx::Label* label = screenkit::label(text, 24);
        addChild(label, 1);
        LayoutUtil::layoutBottom(label, button, 0, -5);
    }
    return true;
}

// The normal picture is the current state and the pressed one its opposite, so holding a switch
// that is on shows it off. Both are replaced together to keep them opposite.
void GlimPlayMenuLayer::showSwitch(gx::MenuItemImage* button, bool on) {
    button->setNormalImage(gx::Sprite::create(on ? kOn : kOff));
    button->setSelectedImage(gx::Sprite::create(on ? kOff : kOn));
}

void GlimPlayMenuLayer::slideIn() {
    // A second call while the menu is in would move the board a further panel width and add a
    // second strip.
    if (m_shown || !m_board) return;
    m_shown = true;
    const float w = gx::Director::getInstance().getWinSize().width;
    m_board->stopActionByTag(kSlideTag);
    // The two bounce moves cancel out, so a completed slide shifts the board by w - kStrip: on a
    // window 640 wide, -546 - 50 + 50 = -546.
    gx::Action* slide = gx::Sequence::create(gx::MoveBy::create(0.2f, gx::Vec2(-(w - kStrip), 0)),
                                             gx::MoveBy::create(0.1f, gx::Vec2(-kBounce, 0)),
                                             gx::MoveBy::create(0.1f, gx::Vec2(kBounce, 0)));
    slide->setTag(kSlideTag);
    m_board->runAction(slide);
    // The strip of board still showing on the left takes every touch there and slides the menu out.
    gx::Layer* strip = gx::Layer::create();
    strip->setContentSize(gx::Size(kStrip, getContentSize().height));
    // In the board's coordinates, just left of the panel. As a child of the board it slides along
    // and comes to rest over the part still in sight.
    strip->setPosition(getPositionX() - kStrip, 0);
    m_board->addChild(strip, 150, kStripTag);
    auto* listener = gx::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [strip](gx::Touch* touch, gx::Event*) {
        const gx::Vec2 at = strip->convertTouchToNodeSpace(touch);
        // Only x is tested, as the strip is as tall as the panel. Returning false leaves touches
        // beside it to the panel's own buttons.
        return at.x >= 0 && at.x <= strip->getContentSize().width;
    };
    listener->onTouchEnded = [this](gx::Touch*, gx::Event*) { slideOut(); };
    strip->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, strip);
}

// The reverse of slideIn, and it does nothing when the menu is already out, so callbacks can call
// it without checking first.
void GlimPlayMenuLayer::slideOut() {
    if (!m_shown || !m_board) return;
    m_shown = false;
    const float w = gx::Director::getInstance().getWinSize().width;
    // Removed at the start of the slide, not its end, so the board is not covered while it moves
    // back.
    m_board->removeChildByTag(kStripTag);
    m_board->stopActionByTag(kSlideTag);
    gx::Action* slide = gx::Sequence::create(gx::MoveBy::create(0.2f, gx::Vec2(w - kStrip, 0)),
                                             gx::MoveBy::create(0.1f, gx::Vec2(kBounce, 0)),
                                             gx::MoveBy::create(0.1f, gx::Vec2(-kBounce, 0)));
    slide->setTag(kSlideTag);
    m_board->runAction(slide);
}

// slideOut comes first, so the strip is gone and the board is on its way back when the question
// opens.
void GlimPlayMenuLayer::restartCallback(gx::Ref* /*sender*/) {
    AudioUtil::playSound(screenkit::kClick);
    slideOut();
    if (m_board) LevelDialogs::openRestartQuestion(*m_board);
}

void GlimPlayMenuLayer::backCallback(gx::Ref* /*sender*/) {
    AudioUtil::playSound(screenkit::kClick);
    slideOut();
    if (!m_board) return;
    // The question goes in at 100, below the strip's 150, which is why slideOut has to remove the
    // strip beforehand. It is listed as open only if it could be created.
    if (BackAckDialog* question = BackAckDialog::create()) {
        m_board->addChild(question, 100);
        MapControl::getInstance()->getDialogStack().push(question);
    }
}

void GlimPlayMenuLayer::voiceCallback(gx::Ref* /*sender*/) {
    AudioUtil::playSound(screenkit::kClick);
    // The button is drawn from what flip returns, not from a state kept in this class; the other
    // three switches work the same way.
    showSwitch(m_voice, switches::flip(*GameDataSaver::getInstance(), switches::Switch::Voice));
}

void GlimPlayMenuLayer::musicCallback(gx::Ref* /*sender*/) {
    AudioUtil::playSound(screenkit::kClick);
    showSwitch(m_music, switches::flip(*GameDataSaver::getInstance(), switches::Switch::Music));
}

void GlimPlayMenuLayer::notificationCallback(gx::Ref* /*sender*/) {
    AudioUtil::playSound(screenkit::kClick);
    showSwitch(m_notification, switches::flip(*GameDataSaver::getInstance(), switches::Switch::Notification));
}

void GlimPlayMenuLayer::vibrationCallback(gx::Ref* /*sender*/) {
    AudioUtil::playSound(screenkit::kClick);
    showSwitch(m_vibration, switches::flip(*GameDataSaver::getInstance(), switches::Switch::Vibration));
}

// Only starts the login. Whether the button shows is decided in init, from the saved id.
void GlimPlayMenuLayer::facebookCallback(gx::Ref* /*sender*/) {
    AudioUtil::playSound(screenkit::kClick);
    facebookhelper::loginJni();
}
