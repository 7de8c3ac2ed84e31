// Shared set-up for the screen tests: the headless director on the portrait canvas, the built
// resources, a writable folder of the test's own, the game's services started (with the board's
// dialogs and the screen changes in their slots), and a recorder of the screen changes asked for.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/GameFixture.h"
#include "app/Services.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "screens/ScreenFlow.h"
#include "shell/host/GameHost.h"

// Records the screen changes the screens ask for instead of making them.
class RecordedChanges : public ScreenFlow {
public:
    void change(ScreenChange row, int level) override { changes.emplace_back(row, level); }
    std::vector<std::pair<ScreenChange, int>> changes;
};

// Counts the host calls the screens make; everything else as the null host.
class RecordingHost : public NullGameHost {
public:
    void facebookLogin() override { ++logins; }
    void purchaseItem(const std::string& productId) override { purchases.push_back(productId); }
    void facebookShareWithLogin(const std::string& title, const std::string&, const std::string&,
                                const std::string&, const std::string&) override {
        shares.push_back(title);
    }
    int logins = 0;
    std::vector<std::string> purchases, shares;
};

class ScreensTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        gx::setLogEnabled(false);
        folder = std::filesystem::temp_directory_path() /
                 ("glim-screens-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        gx::FileUtils::getInstance().setWritablePath(folder.string() + "/");
        gx::FileUtils::getInstance().addSearchPath(GLIM_RESOURCE_DIR);
        auto& director = gx::Director::getInstance();
        director.reset();
        director.setFrameSize(720, 1280);
        director.setDesignResolutionSize(614, 1091.5555f, gx::ResolutionPolicy::NoBorder);
        gx::AudioEngine::select(gx::AudioEngine::Backend::Null);
        services::Options options;
        options.randomSeed = 7;
        services::startAll(options);
    }

    void TearDown() override {
        glimtest::endGame();
        std::filesystem::remove_all(folder);
        gx::setLogEnabled(true);
    }

    // Runs `layer` in a scene of its own as the running screen.
    template <typename T>
    T* run(T* layer) {
        gx::Scene* scene = gx::Scene::create();
        scene->addChild(layer);
        gx::Director::getInstance().runWithScene(scene);
        return layer;
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) gx::Director::getInstance().mainLoop(kFrame);
    }
    static void advance(float seconds) { frames(static_cast<int>(seconds * 60 + 0.5f)); }

    std::filesystem::path folder;
};
