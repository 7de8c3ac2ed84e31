// Building the loading screen and its preload, one asset a frame.
#include "screens/LoadingScene.h"

#include "engine/base/Log.h"
#include "engine/fx/Armature.h"
#include "engine/fx/ArmatureAnimation.h"
#include "engine/fx/ArmatureDataManager.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "screens/ScreenFlow.h"
#include "screens/ScreenKit.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"
#include "shell/PreloadLists.h"

// Shows a looping-screen animation over a background while it loads the game's assets, then asks
// the screen flow to move on. init() fills four lists and schedules an update that works through
// them in turn, one asset a tick, with a counter for each list. When nothing is left, the update
// stops itself and makes the request. Without the layer, the scene is still returned, but empty.
gx::Scene* LoadingScene::createScene() {
    gx::Scene* scene = gx::Scene::create();
    if (LoadingScene* layer = create()) scene->addChild(layer);
    return scene;
}

LoadingScene* LoadingScene::create() { return gx::createNode<LoadingScene>(); }

bool LoadingScene::init() {
    if (!gx::Layer::init()) return false;
    // The animation's data has to be registered before the armature is created by name below.
    gx::ArmatureDataManager::getInstance().addArmatureFileInfo(
        "Effects/loading_output/loading_20141023.plist", "Effects/loading_output/loading_20141023.xml");
    setContentSize(gx::Director::getInstance().getWinSize());

    gx::Armature* loading = gx::Armature::create("loading");
    if (loading->isEmpty()) {
        gx::log("loading: the loading animation cannot be read; the screen shows without it");
    } else {
        loading->getAnimation()->play("play", -1, -1);
        addChild(loading, 2);
        LayoutUtil::layoutParentCenter(loading, -50, 0);
    }
    if (gx::Sprite* back = screenkit::picture("Effects/loading_output/loading-back.jpg")) {
        addChild(back, 0);
        LayoutUtil::layoutParentCenter(back, 0, 0);
    }

    // The lists must be filled before the first tick; with all of them empty, that tick would end
    // the loading at once.
    initData();
    schedule([this](float dt) { loadingUpdate(dt); }, "loadingUpdate");
    return true;
}

void LoadingScene::initData() {
    images = preload::images();
    music = preload::music();
    effects = preload::effects();
    animations = preload::animationExports();
}

void LoadingScene::loadingUpdate(float /*dt*/) {
    if (m_handedOver) return;
    if (imagesLoaded < images.size()) {
        // The counter moves on before the load, so a picture that cannot be read is logged and
        // passed over, not tried again on the next tick.
        const std::string& path = images[imagesLoaded++];
        if (!gx::Director::getInstance().getTextureCache()->addImage(path))
            gx::log("loading: picture %s cannot be read", path.c_str());
    } else if (musicLoaded < music.size()) {
        AudioUtil::preLoadMusic(music[musicLoaded++]);
    } else if (effectsLoaded < effects.size()) {
        AudioUtil::preLoadSound(effects[effectsLoaded++]);
    } else if (animationsLoaded < animations.size()) {
        gx::ArmatureDataManager::getInstance().addArmatureFileInfo(animations[animationsLoaded++]);
    } else {
        // Reached on the tick after the last asset. Empty lists are passed over within a tick, so
        // 3 pictures, 1 piece of music, no effects and 2 animations take 6 ticks, and the 7th
        // hands over.
        loadingCallback();
    }
}

void LoadingScene::loadingCallback() {
    if (m_handedOver) return;
    // Set before the request, so that a further tick or call cannot ask for the screen change
    // twice.
    m_handedOver = true;
    unschedule("loadingUpdate");
    ScreenFlow::request(ScreenChange::LoadingDone);
}
