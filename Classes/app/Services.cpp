// The launch order of the long-lived services: the level progress, the save record (with the
// receivers that credit it), the sound table, the colour source, analytics; stopped in reverse.
#include "app/Services.h"

#include <memory>
#include <string>

#include "app/GameHostCallbacks.h"
#include "app/OnlineServices.h"
#include "app/ScreenChanges.h"
#include "app/SocialServices.h"
#include "app/StatsSender.h"
#include "board/BottomBarPanels.h"
#include "board/RandomGenerator.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "online/RequestUtil.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "progress/Purchases.h"
#include "screens/GlimMapScene.h"
#include "screens/GlimMapTopLayer.h"
#include "screens/GlimMenuLayer.h"
#include "screens/LevelDialogs.h"
#include "shell/Analytics.h"
#include "shell/AudioUtil.h"
#include "shell/DeploymentSettings.h"
#include "shell/host/HostCallbacks.h"
#include "shell/host/HostCalls.h"

namespace services {

namespace {

constexpr const char* kAnalyticsLoopKey = "analytics.mainLoop";
// The analytics main-loop object: the scheduler needs a target to bind the tick to.
int g_analyticsLoopTarget = 0;
bool g_running = false;

void startProgress(const Options&) { MapControl::getInstance()->init(); }
void stopProgress() { MapControl::resetInstance(); }

// The record hands its identity to the online services while it loads, so they are connected first.
void startSaveRecord(const Options&) {
    online_services::connectSaveRecord();
    GameDataSaver::getInstance()->init();
}
void stopSaveRecord() {
    GameDataSaver::resetInstance();
    online_services::disconnectSaveRecord();
}

void startRequestHandler(const Options& options) { online_services::startRequestHandler(options.online); }
void startRequestUtil(const Options&) { online_services::startRequestUtil(); }
void startCloudData(const Options& options) { online_services::startCloudData(options.online); }

void startSocial(const Options&) { social_services::start(); }

// Purchases and offer-wall rewards credit the save record, so they follow it.
void startHostReceivers(const Options&) { HostCallbacks::install(&GameHostCallbacks::instance()); }
void stopHostReceivers() { HostCallbacks::install(nullptr); }

void startSounds(const Options&) {
    AudioUtil::setPlayerSwitches([] { return GameDataSaver::getInstance()->getVoiceBtn(); },
                                 [] { return GameDataSaver::getInstance()->getMusicBtn(); });
    AudioUtil::init();
}
void stopSounds() { AudioUtil::setPlayerSwitches(nullptr, nullptr); }

void startRandom(const Options& options) {
    if (options.randomSeed) RandomGenerator::getInstance().seed(*options.randomSeed);
    else RandomGenerator::getInstance().init();
}
void stopRandom() {}

// The screens: the board's dialogs and the table of screen changes go into their slots.
void startScreens(const Options&) {
    LevelDialogs::install();
    ScreenFlow::install(&ScreenChanges::instance());
    // The head bar's postcards button slides the map's postcards list in and out.
    GlimMapTopLayer::setPostcardsHook([](GlimMapTopLayer& bar, gx::Ref*) {
        auto* map = dynamic_cast<GlimMapScene*>(bar.getParent());
        if (map && map->getMenuLayer()) map->getMenuLayer()->toggle();
    });
}
void stopScreens() {
    BoardDialogs::install(nullptr);
    BottomBarPanels::install(nullptr);
    ScreenFlow::install(nullptr);
    GlimMapTopLayer::setPostcardsHook(nullptr);
}

// Analytics: its channel is the install referrer, its tick runs every frame. Play statistics are
// kept and sent only by a run that may go online: a repeated or simulated play is no player's.
void startAnalytics(const Options& options) {
    const std::string channel = getReferrerStringJni();
    if (options.online) {
        Analytics::loadQueue();
        Analytics::setTransport(std::make_unique<StatsSender>(settings::serviceUrl(), settings::serviceKey(),
                                                              RequestUtil::kGameId));
    }
    gx::Director::getInstance().getScheduler()->schedule([](float dt) { Analytics::mainLoop(dt); },
                                                         &g_analyticsLoopTarget, 0, false, kAnalyticsLoopKey);
    Analytics::startWithAppkey(settings::analyticsKey(), channel);
}
void stopAnalytics() {
    gx::Director::getInstance().getScheduler()->unschedule(kAnalyticsLoopKey, &g_analyticsLoopTarget);
    Analytics::setTransport(nullptr);
    Analytics::unloadQueue();
}

}  // namespace

const std::vector<Service>& list() {
    static const std::vector<Service> services = {
        {"level progress", startProgress, stopProgress},
        {"save record", startSaveRecord, stopSaveRecord},
        // The save record's last start-up step: the two service clients, then the cloud copy (when
        // an id is stored) and the switch document.
        {"request handler", startRequestHandler, online_services::stopRequestHandler},
        {"request helper", startRequestUtil, online_services::stopRequestUtil},
        {"cloud data", startCloudData, online_services::stopCloudData},
        {"social", startSocial, social_services::stop},
        {"host receivers", startHostReceivers, stopHostReceivers},
        {"sound table", startSounds, stopSounds},
        {"random source", startRandom, stopRandom},
        {"screens", startScreens, stopScreens},
        {"analytics", startAnalytics, stopAnalytics},
    };
    return services;
}

void startAll(const Options& options) {
    stopAll();
    for (const Service& service : list()) service.start(options);
    g_running = true;
}

void stopAll() {
    const std::vector<Service>& all = list();
    for (auto it = all.rbegin(); it != all.rend(); ++it) it->stop();
    g_running = false;
}

bool running() { return g_running; }

}  // namespace services
