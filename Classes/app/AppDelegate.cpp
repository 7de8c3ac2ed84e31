// Launch, background and foreground of the game inside its host, in the order the long-lived
// services depend on each other; and the factory the host calls to create the delegate.
#include "app/AppDelegate.h"

#include <cstdlib>
#include <cstring>

#include "app/ScreenChanges.h"
#include "app/Services.h"
#include "board/GlimPlayingScene2.h"
#include "board/LevelConfig.h"
#include "board/rules/PlatformRandom.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "screens/LevelDialogs.h"
#include "shell/Analytics.h"
#include "shell/AudioUtil.h"
#include "shell/CrashHandler.h"
#include "shell/Screen.h"

AppDelegate::Options AppDelegate::parseOptions(int argc, const char* const* argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--level") == 0) {
            char* end = nullptr;
            const long value = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
            if (i + 1 >= argc || end == argv[i + 1] || *end != '\0' || value < 1 || value > 100000) {
                options.error = "--level needs a level number of 1 or more";
            } else {
                options.level = static_cast<int>(value);
            }
            ++i;
        } else if (std::strcmp(arg, "--map") == 0) {
            options.map = true;
        } else if (std::strcmp(arg, "--drop") == 0) {
            options.dropAtOnce = true;
        } else if (std::strcmp(arg, "--seed") == 0) {
            char* end = nullptr;
            const unsigned long long value = i + 1 < argc ? std::strtoull(argv[i + 1], &end, 10) : 0;
            if (i + 1 >= argc || end == argv[i + 1] || *end != '\0' || argv[i + 1][0] == '-' ||
                value > 0xFFFFFFFFull) {
                options.error = "--seed needs a number from 0 to 4294967295";
            } else {
                options.seed = static_cast<uint32_t>(value);
            }
            ++i;
        } else {
            options.unknownFlags.emplace_back(arg);
        }
    }
    return options;
}

std::string AppDelegate::refusal(const Options& options) {
    if (options.level < 1) return "";
    const std::string stage = LevelConfig::stageFileName(options.level);
    if (gx::FileUtils::getInstance().isFileExist(stage)) return "";
    return "there is no level " + std::to_string(options.level) + " (no stage file " + stage +
           " on the resource path)";
}

AppDelegate::AppDelegate(int argc, char** argv) : m_options(parseOptions(argc, argv)) {
    for (const std::string& flag : m_options.unknownFlags)
        gx::log("launch: unknown flag %s ignored", flag.c_str());
    if (!m_options.error.empty()) gx::log("launch: %s", m_options.error.c_str());
}

AppDelegate::~AppDelegate() { services::stopAll(); }

bool AppDelegate::applicationDidFinishLaunching() {
    gx::Director& director = gx::Director::getInstance();

    // Before any service starts, so a refused level neither spends a life nor writes a save.
    if (const std::string why = refusal(m_options); !why.empty()) {
        gx::log("launch: %s", why.c_str());
        return false;
    }

    // 1-3: metrics from the drawing surface, the canvas as design resolution, 60 frames a second.
    // The canvas has the surface's shape, so it fills it at launch; a surface that changes later
    // (a resized desktop window) shows the whole canvas with bars rather than cropping it.
    const gx::Size frame = director.getFrameSize();
    Screen* screen = Screen::init(frame.width, frame.height, false);
    director.setDesignResolutionSize(screen->getScaledDesignedWidth(), screen->getScaledDesignedHeight(),
                                     gx::ResolutionPolicy::ShowAll);
    director.setAnimationInterval(1.0 / 60);

    // 4: the HTTP transfers' global state (libcurl's, all features, on the desktop).
    gx::HttpClient::prepare();

    // 5-11: the long-lived services in their launch order (app/Services.cpp). A seeded launch
    // seeds the platform random source as well, so that a recorded play repeats shuffle for shuffle.
    services::Options serviceOptions;
    serviceOptions.randomSeed = m_options.seed;
    serviceOptions.online = m_online;
    if (m_options.seed) rules::seedPlatformRandom(*m_options.seed);
    services::startAll(serviceOptions);

    // 12: the first screen: the cover, or a development entry's level or map.
    if (m_options.level >= 1) {
        MapControl::getInstance()->setCurLevel(m_options.level);
        gx::Scene* scene = GlimPlayingScene2::createScene(m_options.level);
        if (!scene) {
            gx::log("launch: level %d has no play screen", m_options.level);
            return false;
        }
        if (m_options.dropAtOnce && !scene->getChildren().empty()) {
            if (auto* board = dynamic_cast<GlimPlayingScene2*>(scene->getChildren().front()))
                LevelDialogs::startLevel(*board);
        }
        ScreenChanges::replace(scene, 0);
    } else if (m_options.map) {
        ScreenChanges::openMap();
    } else {
        ScreenChanges::instance().change(ScreenChange::Launch, 0);
    }
    return gx::Director::getInstance().getRunningScene() != nullptr;
}

void AppDelegate::applicationDidEnterBackground() {
    gx::Director::getInstance().stopAnimation();
    AudioUtil::pauseBgm();
    Analytics::applicationDidEnterBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    gx::Director::getInstance().startAnimation();
    AudioUtil::resumeBgm();
    GameDataSaver::getInstance()->loadData();
    Analytics::applicationWillEnterForeground();
}

gx::Application* createGlimApplication(int argc, char** argv) {
    // The crash handler comes before the delegate, as on the phone's start hook.
    initExceptionHandler();
    gx::log("main: glim starting");
    return new AppDelegate(argc, argv);
}
