// Building a settings panel, its identity corner and switches, and what its buttons do.
#include "screens/SettingsPanel.h"

#include <tuple>

#include "board/ColourSymbols.h"
#include "board/GlimPlayingScene2.h"
#include "board/TutorialsLayer.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/NotificationCenter.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "progress/Purchases.h"
#include "screens/BackAckDialog.h"
#include "screens/LevelDialogs.h"
#include "screens/ScreenFlow.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"
#include "shell/host/HostCalls.h"

namespace {
// Shows the settings over the map or the play screen and carries out what its buttons ask. init()
// builds the nodes and records in m_column what each one hangs from; placeColumn() turns those
// records into positions, and does so again when showIdentity() changes the top row after a login
// or a picture download. Switch callbacks change the stored setting first and then redraw through
// showSwitch(). Leaving, restarting and outside taps go through close(), whose m_closed flag makes
// later callbacks return at once.
constexpr const char* kOn = "Images/slidemenu/btn-on.png";
constexpr const char* kOff = "Images/slidemenu/btn-off.png";
// Taller than the other panels: the handbook button, the second row of switches and the statistics
// switch.
constexpr const char* kPanel = "Images/dialog/settingskuang.png";
// Used both as the height of the source picture and as the height of the panel, so the picture is
// not stretched vertically.
constexpr float kPanelHeight = 720;
}  // namespace

// The click plays even when no panel can be opened. The panel is added to the parent before it is
// pushed on the open-dialog list, which close() and onExit() take it off again.
SettingsPanel* SettingsPanel::open(gx::Node* parent, Screen screen) {
    AudioUtil::playSound(screenkit::kClick);
    if (!parent) return nullptr;
    SettingsPanel* panel = gx::createNode<SettingsPanel>(screen);
    if (!panel) return nullptr;
    panel->setName("settings");
    parent->addChild(panel, 100, 100);
    MapControl::getInstance()->getDialogStack().push(panel);
    return panel;
}

// Covers a panel destroyed without having left a screen, for which onExit() never ran: the
// observers capture `this` and must not outlive it.
SettingsPanel::~SettingsPanel() { stopObserving(); }

bool SettingsPanel::init() {
    if (!gx::Layer::init()) return false;
    gx::LayerColor* dim = gx::LayerColor::create(gx::Color4B(0, 0, 0, 0));
    addChild(dim, 1, 100);
    dim->runAction(gx::FadeTo::create(0.3f, 125));
    m_panel = screenkit::panel(kPanel, kPanelHeight, gx::Size(520, kPanelHeight));
    addChild(m_panel, 2, 101);
    LayoutUtil::layoutParentCenter(m_panel, 0, 0);
    // popIn() only scales towards its targets, so the panel has to start from 0 here.
    m_panel->setScale(0);
    m_panel->runAction(screenkit::popIn());
    gx::Label* title = screenkit::label("SETTING", 44);
    m_panel->addChild(title);
    LayoutUtil::layoutParentTop(title, 0, -16);

    // The menu belongs to the panel at z 2, above the outside-tap layer at z 1, so the buttons see
    // their touches first.
    gx::Menu* menu = screenkit::menuOver(m_panel, 5);
    const bool map = m_screen == Screen::Map;
    m_facebook = screenkit::button("Images/slidemenu/facebook.png", "settings.facebook",
                                   [this](gx::Ref*) { facebookCallback(); });
    menu->addChild(m_facebook);
    LayoutUtil::layoutParentTop(m_facebook, 0, map ? -100 : -88);

    m_portraitFrame = gx::Sprite::create("Images/highscore/touxiangBG.png");
    m_panel->addChild(m_portraitFrame, 4);
    LayoutUtil::layoutParentTop(m_portraitFrame, 0, -90);
    // Needs the Facebook button and the portrait frame, both made above. The column is still
    // empty, so nothing is placed by this call beyond the identity row itself.
    showIdentity();

    // Everything below hangs from the identity row, placed again when the player logs in.
    gx::Node* above = nullptr;
    const float gap = map ? -30 : -12;
    if (map) {
        gx::MenuItemImage* back = screenkit::button("Images/slidemenu/back.png", "settings.back",
                                                    [this](gx::Ref*) { backCallback(); });
        menu->addChild(back);
        // A null target stands for the identity row, which placeColumn() looks up each time
        // because it can change while the panel is open.
        m_column.push_back({back, above, 0, gap});
        above = back;
    } else {
        gx::MenuItemImage* restart = screenkit::button("Images/slidemenu/restart.png", "settings.restart",
                                                       [this](gx::Ref*) { restartCallback(); });
        menu->addChild(restart);
        m_column.push_back({restart, above, 0, gap});
        gx::MenuItemImage* leave = screenkit::button("Images/slidemenu/backtomap.png", "settings.leave",
                                                     [this](gx::Ref*) { backCallback(); });
        menu->addChild(leave);
        // On the play screen this button hangs from the restart button, so the handbook below ends
        // up one row lower than on the map.
        m_column.push_back({leave, restart, 0, gap});
        above = leave;
    }
    gx::MenuItemImage* handbook = screenkit::button("Images/slidemenu/handbook.png", "settings.handbook",
                                                    [this](gx::Ref*) { handbookCallback(); });
    menu->addChild(handbook);
    m_column.push_back({handbook, above, 0, gap});
    above = handbook;

    auto* saver = GameDataSaver::getInstance();
    m_voice = screenkit::button(kOn, "settings.sound", [this](gx::Ref*) { voiceCallback(); });
    m_music = screenkit::button(kOn, "settings.music", [this](gx::Ref*) { musicCallback(); });
    m_colourBlind =
        screenkit::button(kOn, "settings.colourblind", [this](gx::Ref*) { colourBlindCallback(); });
    // The buttons are all created with the "on" picture; this gives each the state that is stored.
    showSwitch(m_voice, saver->getVoiceBtn(), m_shown.sound);
    showSwitch(m_music, saver->getMusicBtn(), m_shown.music);
    showSwitch(m_colourBlind, colourblind::enabled(), m_shown.colourBlind);
    // Three switches in a row, 160 apart, so that "Colour-blind" has room under its own.
    for (auto [button, label, side] :
         {std::tuple{m_voice, "Sound", -1.0f}, std::tuple{m_music, "Music", 0.0f},
          std::tuple{m_colourBlind, "Colour-blind", 1.0f}}) {
        menu->addChild(button);
        // The whole row hangs from the handbook button, at -160, 0 and 160 from its middle.
        m_column.push_back({button, above, side * 160, map ? -40.0f : -12.0f});
        gx::Label* text = screenkit::label(label, 24);
        m_panel->addChild(text, 5);
        m_column.push_back({text, button, 0, map ? 0.0f : -5.0f});
    }

    // The two switches the play screen's slide-out menu would show (nothing slides it in): stored
    // and shown here, read by nothing else in the game.
    m_notification =
        screenkit::button(kOn, "settings.notification", [this](gx::Ref*) { notificationCallback(); });
    m_vibration = screenkit::button(kOn, "settings.vibration", [this](gx::Ref*) { vibrationCallback(); });
    showSwitch(m_notification, saver->getNotificationBtn(), m_shown.notification);
    showSwitch(m_vibration, saver->getVibrationBtn(), m_shown.vibration);
    gx::Node* lastRow = nullptr;
    for (auto [button, label, side] :
         {std::tuple{m_notification, "Notification", -1.0f}, std::tuple{m_vibration, "Vibration", 1.0f}}) {
        menu->addChild(button);
        // Hung from the middle switch of the row above, so that offsets of -80 and 80 put the pair
        // evenly about the centre. The vertical offset leaves room for the label under that
        // switch.
        m_column.push_back({button, m_music, side * 80, map ? -36.0f : -40.0f});
        gx::Label* text = screenkit::label(label, 24);
        m_panel->addChild(text, 5);
        m_column.push_back({text, button, 0, map ? 0.0f : -5.0f});
        // Ends as the "Vibration" label, the last one made, which the statistics switch hangs
        // from.
        lastRow = text;
    }

    // Play statistics, alone on the last row: its words need the panel's width.
    m_statistics = screenkit::button(kOn, "settings.statistics", [this](gx::Ref*) { statisticsCallback(); });
    showSwitch(m_statistics, saver->getShareStatistics(), m_shown.statistics);
    menu->addChild(m_statistics);
    // That label stands 80 right of the centre, so -80 brings this switch back to the middle.
    m_column.push_back({m_statistics, lastRow, -80, map ? -16.0f : -12.0f});
    gx::Label* statisticsText = screenkit::label("Share play statistics", 24);
    m_panel->addChild(statisticsText, 5);
    m_column.push_back({statisticsText, m_statistics, 0, map ? 0.0f : -5.0f});

    // Runs once every record is in; the call made through showIdentity() came too early to place
    // them.
    placeColumn();

    screenkit::outsideTapLayer(this, m_panel, 1, [this] { close(); });

    auto& centre = gx::NotificationCenter::getInstance();
    // Both notifications lead to showIdentity(). They are registered under `this`, the key by
    // which stopObserving() removes them together.
    centre.addObserver(
        this, [this](void*) { onFacebookLogin(); }, "onFacebookLogin");
    centre.addObserver(
        this, [this](void*) { onFacebookPicDownloaded(); }, "onPicsDownloaded");
    return true;
}

// Called from close(), onExit() and the destructor, so it has to bear being run again when no
// observer is left.
void SettingsPanel::stopObserving() { gx::NotificationCenter::getInstance().removeAllObservers(this); }

void SettingsPanel::onExit() {
    // The notifications reach the panel's nodes: none may arrive once it has left the screen.
    stopObserving();
    screenkit::forgetDialog(this);
    gx::Layer::onExit();
}

// Shows either the Facebook button or the portrait with the name, depending on whether a Facebook
// id is stored. It can run several times on one panel, so it replaces the old picture and name
// instead of adding to them.
void SettingsPanel::showIdentity() {
    auto* saver = GameDataSaver::getInstance();
    const bool known = !saver->getFacebookId().empty();
    m_facebook->setVisible(!known);
    m_portraitFrame->setVisible(known);
    // There is no name label until a player has been known once.
    if (m_name) m_name->setVisible(known);
    if (!known) return placeColumn();
    m_portraitFrame->removeAllChildrenWithCleanup(true);
    const std::string path = saver->getFacebookPicPath();
    gx::Sprite* picture = path.empty() ? nullptr : gx::Sprite::create(path);
    // Used when no path is stored and also when the stored picture cannot be made into a sprite.
    if (!picture) picture = gx::Sprite::create("Images/highscore/touxiang_default.jpg");
    if (picture && picture->getContentSize().width > 0) {
        // Scales the picture to 62 wide whatever its size: one 124 wide gets 0.5. The width test
        // above keeps the division from meeting zero.
        picture->setScale(62 / picture->getContentSize().width);
        // A negative z draws the picture behind its frame.
        m_portraitFrame->addChild(picture, -1);
        LayoutUtil::layoutParentCenter(picture, 0, 0);
    }
    if (m_name) m_name->removeFromParent();
    m_name = screenkit::label(saver->getFacebookName(), 20);
    m_panel->addChild(m_name, 4);
    // The label's own height is added back to the offset: a name 24 high gets 9, not -15.
    LayoutUtil::layoutBottom(m_name, m_portraitFrame, 0, -15 + m_name->getContentSize().height);
    placeColumn();
}

void SettingsPanel::placeColumn() {
    // Under the Facebook button, or under the player's name once one is known: the name hangs
    // below the portrait frame, lower than the button's bottom.
    const bool known = m_name && m_portraitFrame->isVisible();
    gx::Node* identity = known ? static_cast<gx::Node*>(m_name) : m_facebook;
    // Goes through the records in the order they were added. Each target must be recorded before
    // the nodes that hang from it, or they would be placed against its old position.
    for (const Placement& p : m_column)
        LayoutUtil::layoutBottom(p.node, p.target ? p.target : identity, p.dx, p.dy);
}

// Keeps the drawn state in `shown` and sets both pictures. The pressed picture is the opposite
// state, so holding the button previews what the tap will give.
void SettingsPanel::showSwitch(gx::MenuItemImage* button, bool on, bool& shown) {
    shown = on;
    button->setNormalImage(gx::Sprite::create(on ? kOn : kOff));
    button->setSelectedImage(gx::Sprite::create(on ? kOff : kOn));
}

// Only starts the login and leaves the panel open; the identity row changes when a notification
// reaches showIdentity().
void SettingsPanel::facebookCallback() {
    if (m_closed) return;
    AudioUtil::playSound(screenkit::kClick);
    facebookhelper::loginJni();
}

// On the map it saves and asks for the cover; on the play screen it swaps the panel for the leave
// question. After close() only locals and singletons are used, since takeDown() drops its
// reference at once and the panel may be gone.
void SettingsPanel::backCallback() {
    if (m_closed) return;
    AudioUtil::playSound(screenkit::kClick);
    if (m_screen == Screen::Map) {
        close();
        GameDataSaver::getInstance()->saveData();
        ScreenFlow::request(ScreenChange::MapBack);
        return;
    }
    // Read before close(), which takes the panel off its parent. A parent that is not the play
    // board gives nullptr, and then the panel just closes.
    auto* board = dynamic_cast<GlimPlayingScene2*>(getParent());
    close();
    if (!board) return;
    if (BackAckDialog* question = BackAckDialog::create()) {
        board->addChild(question, 100);
        MapControl::getInstance()->getDialogStack().push(question);
    }
}

// Like the leave button, fetches the board before closing, then lets LevelDialogs put up the
// question on it.
void SettingsPanel::restartCallback() {
    if (m_closed) return;
    AudioUtil::playSound(screenkit::kClick);
    auto* board = dynamic_cast<GlimPlayingScene2*>(getParent());
    close();
    if (board) LevelDialogs::openRestartQuestion(*board);
}

void SettingsPanel::voiceCallback() {
    if (m_closed) return;
    AudioUtil::playSound(screenkit::kClick);
    // Drawn from what flip() returns, not from the state last shown.
    showSwitch(m_voice, switches::flip(*GameDataSaver::getInstance(), switches::Switch::Voice),
               m_shown.sound);
}

void SettingsPanel::musicCallback() {
    if (m_closed) return;
    AudioUtil::playSound(screenkit::kClick);
    showSwitch(m_music, switches::flip(*GameDataSaver::getInstance(), switches::Switch::Music),
               m_shown.music);
}

void SettingsPanel::notificationCallback() {
    if (m_closed) return;
    AudioUtil::playSound(screenkit::kClick);
    showSwitch(m_notification, switches::flip(*GameDataSaver::getInstance(), switches::Switch::Notification),
               m_shown.notification);
}

void SettingsPanel::vibrationCallback() {
    if (m_closed) return;
    AudioUtil::playSound(screenkit::kClick);
    showSwitch(m_vibration, switches::flip(*GameDataSaver::getInstance(), switches::Switch::Vibration),
               m_shown.vibration);
}

void SettingsPanel::statisticsCallback() {
    if (m_closed) return;
    AudioUtil::playSound(screenkit::kClick);
    // Off stops collecting and sending at once and empties the queue; the choice is saved.
    GameDataSaver* saver = GameDataSaver::getInstance();
    // Negates the stored value, not m_shown, and the switch is then drawn from the record read
    // back.
    saver->setShareStatistics(!saver->getShareStatistics());
    saver->saveData();
    showSwitch(m_statistics, saver->getShareStatistics(), m_shown.statistics);
}

void SettingsPanel::colourBlindCallback() {
    if (m_closed) return;
    AudioUtil::playSound(screenkit::kClick);
    // Read from the record at the tap, so a switch flipped elsewhere meanwhile is never undone.
    colourblind::setEnabled(!colourblind::enabled());
    showSwitch(m_colourBlind, colourblind::enabled(), m_shown.colourBlind);
}

void SettingsPanel::handbookCallback() {
    if (m_closed) return;
    AudioUtil::playSound(screenkit::kClick);
    // Over the panel, as its child: Home or Back closes it and the panel is there again.
    if (TutorialsLayer* viewer = TutorialsLayer::openOn(this)) {
        // Listed after the panel, and only if a viewer was opened; the panel itself stays open and
        // listed.
        MapControl::getInstance()->getDialogStack().push(viewer);
    }
}

void SettingsPanel::onFacebookLogin() { showIdentity(); }
void SettingsPanel::onFacebookPicDownloaded() { showIdentity(); }

// Runs its steps once. The flag is set before takeDown(), because the panel may be destroyed in
// there; the removal can also lead to onExit(), which repeats the clean-up without harm.
void SettingsPanel::close() {
    if (m_closed) return;
    m_closed = true;
    stopObserving();
    screenkit::takeDown(this);
}

// Offers a closing tap 40 below the panel's bottom edge, where outsideTapLayer() counts it as
// outside, and nothing once the panel is closed.
std::vector<std::pair<std::string, gx::Vec2>> SettingsPanel::tapPoints() const {
    if (m_closed) return {};
    return {{"settings.close", screenkit::belowPanel(this, m_panel, 40)}};
}
