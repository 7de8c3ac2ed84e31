// Building the cover, its music and banner, its two buttons and its Back key.
#include "screens/GlimGameScene.h"

#include "engine/audio/AudioEngine.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/NotificationCenter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "online/UserData.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "screens/QuestionDialog.h"
#include "screens/ScreenFlow.h"
#include "screens/ScreenKit.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"
#include "shell/host/HostCalls.h"

namespace {
// Builds the title screen and handles its two buttons and the Back key. init lays out the picture,
// snow and menu; entering registers the key listener and starts the music, while the banner waits
// for the transition to end. Both buttons pass through leave(), which lets the first tap in and
// turns later ones away, then load the saved data and ask ScreenFlow for the next screen. Back
// calls the host and keeps the cover in place. Exiting hides the banner and empties the dialog
// stack, which lives in the MapControl singleton and so outlasts this layer.
constexpr const char* kCoverMusic = "music/mossrunbackmusic/1.electioninterface.mp3";
}

gx::Scene* GlimGameScene::createScene() {
    gx::Scene* scene = gx::Scene::create();
    if (GlimGameScene* layer = create()) scene->addChild(layer);
    return scene;
}

GlimGameScene* GlimGameScene::create() { return gx::createNode<GlimGameScene>(); }

bool GlimGameScene::init() {
    if (!gx::Layer::init()) return false;
    AudioUtil::preLoadMusic(kCoverMusic);
    AudioUtil::preLoadSound(screenkit::kClick);

    gx::Sprite* cover = screenkit::picture("Images/gamebg/cover.jpg");
    if (cover) {
        addChild(cover, 0);
        LayoutUtil::layoutParentCenter(cover, 0, 0);
    }

    gx::MenuItemImage* facebook = screenkit::button("Images/gamebg/facebook.png", "cover.login",
                                                    [this](gx::Ref* s) { menuFacebookConnectCallback(s); });
    m_guest =
        screenkit::button("Images/gamebg/guest.png", "cover.guest", [this](gx::Ref* s) { playingNow(s); });

    gx::ParticleSnow* snow = gx::ParticleSnow::create();
    snow->setScale(3.0f);
    snow->setSpeed(20);
    snow->setTexture("Effects/halo.png");
    snow->setPositionType(gx::ParticleSystem::PositionType::Relative);
    addChild(snow, 10);
    LayoutUtil::layoutParentTop(snow, 0, 0);

    gx::Menu* menu = gx::Menu::create(facebook, m_guest);
    // The menu takes the picture's size so that the offsets 260 and 150 below are measured from
    // the picture's bottom edge; without a picture the layer's own size stands in. It has to be
    // sized before the buttons are laid out in it.
    menu->setContentSize(cover ? cover->getContentSize() : getContentSize());
    menu->setIgnoreAnchorPointForPosition(false);
    addChild(menu, 1);
    LayoutUtil::layoutParentCenter(menu, 0, 0);
    LayoutUtil::layoutParentBottom(facebook, 0, 260);
    LayoutUtil::layoutParentBottom(m_guest, 0, 150);
    // A player signed in before plays as that player: only the login button shows.
    // A player who logged in before (the online services hold their id) only sees the login button.
    m_guest->setVisible(UserData::getInstance()->getFacebookId().empty());
    return true;
}

void GlimGameScene::onEnter() {
    gx::Layer::onEnter();
    if (!m_keyListener) {
        m_keyListener = gx::EventListenerKeyboard::create();
        m_keyListener->onKeyReleased = [this](gx::KeyCode key, gx::Event*) {
            if (key != gx::KeyCode::Back) return;
            // The question asked by an earlier Back goes first.
            if (MapControl::getInstance()->getDialogStack().closeNewest()) return;
            menuCloseCallback(nullptr);
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_keyListener, this);
    }
    if (!gx::AudioEngine::getInstance().isBackgroundMusicPlaying()) AudioUtil::playMusic(kCoverMusic, true);
}

void GlimGameScene::onEnterTransitionDidFinish() {
    gx::Layer::onEnterTransitionDidFinish();
    if (!GameDataSaver::getInstance()->getHasPurchased()) AdBannerHelperJNI::showAd("bottom");
}

void GlimGameScene::onExit() {
    AdBannerHelperJNI::hideAd();
    MapControl::getInstance()->getDialogStack().clear();
    gx::NotificationCenter::getInstance().removeAllObservers(this);
    gx::Layer::onExit();
}

// Returns true for one call in the layer's life, as m_leaving is not reset. Guest and login tapped
// in quick succession therefore request one screen change, not two.
bool GlimGameScene::leave() {
    if (m_leaving) return false;
    m_leaving = true;
    return true;
}

void GlimGameScene::playingNow(gx::Ref* /*sender*/) {
    if (!leave()) return;
    AudioUtil::playSound(screenkit::kClick);
    GameDataSaver::getInstance()->loadData();
    ScreenFlow::request(ScreenChange::CoverGuest);
}

// Starts the login and requests the screen change in the same call, so the next screen must not
// assume that a login has succeeded.
void GlimGameScene::menuFacebookConnectCallback(gx::Ref* /*sender*/) {
    if (!leave()) return;
    AudioUtil::playSound(screenkit::kClick);
    GameDataSaver::getInstance()->loadData();
    // The login's result arrives later through the host's listeners; the game does not wait.
    facebookhelper::loginJni();
    ScreenFlow::request(ScreenChange::CoverLogin);
}

void GlimGameScene::menuCloseCallback(gx::Ref* /*sender*/) {
    FeaturedHelperJNI::showFeaturedDialog(0);
    // Where the host shows nothing over the cover, Back would go unanswered: the game asks whether
    // to leave, as Back on a first screen does; the cover stays unless the player says yes.
    QuestionDialog::open(getParent() ? getParent() : this, 100, "quit", "Leave the game?",
                         [] { gx::Director::getInstance().end(); });
}
