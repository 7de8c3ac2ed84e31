// Building the map screen, its entry and exit (banner, music), the start dialog and Back.
#include "screens/GlimMapScene.h"

#include "engine/audio/AudioEngine.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Memory.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "screens/DailyLayer.h"
#include "screens/GlimMapBottomLayer.h"
#include "screens/GlimMapLayer.h"
#include "screens/GlimMapTopLayer.h"
#include "screens/GlimMenuLayer.h"
#include "screens/MapRules.h"
#include "screens/ScreenFlow.h"
#include "screens/StartDialog.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"
#include "shell/PreloadLists.h"
#include "shell/host/HostCalls.h"

namespace {
// Assembles the map screen from the scrolling map, the head and bottom bars, the postcards list
// and, when due, the daily reward. init builds it all and scrolls to the current level; entering
// adds the key listener and may schedule the start dialog; the end of the transition brings the
// banner and music. Dialogs opened here go on MapControl's dialog stack, which Back works through
// before it leaves the screen.
constexpr const char* kCoverMusic = "music/mossrunbackmusic/1.electioninterface.mp3";
}

gx::Scene* GlimMapScene::createScene(float startDialogAfter) {
    gx::Scene* scene = gx::Scene::create();
    if (GlimMapScene* layer = create(startDialogAfter)) scene->addChild(layer);
    return scene;
}

GlimMapScene* GlimMapScene::create(float startDialogAfter) {
    return gx::createNode<GlimMapScene>(startDialogAfter);
}

bool GlimMapScene::init() {
    if (!gx::Layer::init()) return false;
    const gx::Size window = gx::Director::getInstance().getWinSize();
    // Dialogs of the screen left are gone.
    MapControl::getInstance()->getDialogStack().clear();

    // Created first because the postcards list, its badge and the daily reward are all given the
    // head bar.
    m_topLayer = GlimMapTopLayer::create();
    addChild(m_topLayer, 2);
    LayoutUtil::layoutParentTop(m_topLayer, 0, 0);
    GlimMapBottomLayer* bottom = GlimMapBottomLayer::create();
    addChild(bottom, 2);
    LayoutUtil::layoutParentCenter(bottom, 0, 0);
    // The postcards list waits right of the screen; the head bar's button slides it in.
    m_menuLayer = GlimMenuLayer::create(m_topLayer);
    addChild(m_menuLayer, 3);
    GlimMenuLayer::refreshBadge(*m_topLayer);
    // At z 123 the daily reward covers the start dialog, which is added at 100.
    if (GameDataSaver::getInstance()->getHasDailyReward()) addChild(DailyLayer::create(m_topLayer), 123);

    m_mapLayer = GlimMapLayer::create(window.width);
    m_scrollView = gx::ScrollView::create(window, m_mapLayer);
    m_scrollView->setDirection(gx::ScrollView::Direction::Vertical);
    m_scrollView->setContentSize(gx::Size(window.width, maprules::kMapHeight));
    const int level = MapControl::getInstance()->getCurLevel();
    if (level >= 1) {
        const float d = maprules::scrollToLevel(level, window.height);
        // Scrolling up the map means a negative content offset: d = 500 sets -500, and scrolled()
        // reports 500 again. With no level picked yet, or d at zero or below, the offset is not
        // touched.
        if (d > 0) m_scrollView->setContentOffset(gx::Vec2(0, -d));
    }
    addChild(m_scrollView, 0);
    LayoutUtil::layoutParentCenter(m_scrollView, 0, 0);
    return true;
}

void GlimMapScene::onEnter() {
    gx::Layer::onEnter();
    if (!m_keyListener) {
        m_keyListener = gx::EventListenerKeyboard::create();
        m_keyListener->onKeyReleased = [this](gx::KeyCode key, gx::Event*) { onKeyReleased(key); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_keyListener, this);
    }
    if (m_startDialogAfter > 0) {
        const float after = m_startDialogAfter;
        // Cleared before scheduling, so entering the screen again does not open the dialog a
        // second time.
        m_startDialogAfter = 0;
        scheduleOnce([this](float) { openStartDialog(); }, after, "startDialog");
    }
}

void GlimMapScene::onEnterTransitionDidFinish() {
    gx::Layer::onEnterTransitionDidFinish();
    if (!GameDataSaver::getInstance()->getHasPurchased()) AdBannerHelperJNI::showAd("bottom");
    if (!gx::AudioEngine::getInstance().isBackgroundMusicPlaying()) AudioUtil::playMusic(kCoverMusic, true);
    // The loading screen read every background, postcard and board picture, and every board
    // animation, so that the first frames come at once; what the map does not show now goes again
    // (the map loads its rows as they scroll into view, a board its picture and its animations
    // when it opens). A frame later, once the screen before has let go of its own too.
    scheduleOnce(
        [](float) {
            preload::letGoOfUnusedExports();
            if (gx::TextureCache* cache = gx::Director::getInstance().getTextureCache())
                cache->removeUnusedTextures();
            // Each font size a screen wrote in is open with its shaping and glyph caches, about
            // 0.2 MB a size, and a board writes in sizes the map does not. The map opens its own
            // again as its labels next change; a retry goes board to board and keeps them.
            gx::clearFontCache();
            // What went leaves free pages scattered through the heap, too small to go back alone.
            gx::returnFreeMemoryToTheSystem();
        },
        0, "dropUnusedPictures");
    // The map's first frames still free blocks they used to open it, after the pass above; once
    // it has settled their pages go back too (0.2-0.3 MB for a walk of the heap of under 0.1 ms).
    // A player who leaves sooner only skips this pass: the pictures went with the first.
    scheduleOnce([](float) { gx::returnFreeMemoryToTheSystem(); }, 0.5f, "returnSettledMemory");
}

void GlimMapScene::onExit() {
    AdBannerHelperJNI::hideAd();
    gx::Layer::onExit();
}

// Adding the dialog shows it; pushing it on the stack is what lets Back, and closeAll after a
// login, find it. Returns null, with nothing pushed, if the dialog could not be created.
StartDialog* GlimMapScene::openStartDialog() {
    StartDialog* dialog = StartDialog::create();
    if (!dialog) return nullptr;
    addChild(dialog, 100);
    MapControl::getInstance()->getDialogStack().push(dialog);
    return dialog;
}

// One press does one thing: close the newest dialog, else slide the postcards list away, else
// leave. m_leaving is set on the last, so further presses neither request the change again nor
// reach a dialog.
void GlimMapScene::onKeyReleased(gx::KeyCode key) {
    if (key != gx::KeyCode::Back || m_leaving) return;
    if (MapControl::getInstance()->getDialogStack().closeNewest()) return;
    if (m_menuLayer && m_menuLayer->isShown()) {
        m_menuLayer->toggle();
        return;
    }
    m_leaving = true;
    ScreenFlow::request(ScreenChange::MapBack);
    GameDataSaver::getInstance()->saveData();
}

float GlimMapScene::scrolled() const { return -m_scrollView->getContentOffset().y; }
