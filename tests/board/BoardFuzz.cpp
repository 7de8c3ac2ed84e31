// Fuzzes the stage reader and the board build on random stage bytes: the board is built headless
// with the null renderer, dropped and run for a few frames, and must never read out of range.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/GlimPlayingScene2.h"
#include "board/LevelConfig.h"
#include "board/RandomGenerator.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/fx/ArmatureDataManager.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "shell/AudioUtil.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gx::setLogEnabled(false);
    gx::FileUtils::getInstance().addSearchPath(GLIM_RESOURCE_DIR);
    gx::AudioEngine::select(gx::AudioEngine::Backend::Null);
    AudioUtil::init();
    gx::Director& director = gx::Director::getInstance();
    director.setFrameSize(720, 1280);
    director.setDesignResolutionSize(614, 1091.5555f, gx::ResolutionPolicy::NoBorder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> stage(data, data + size);

    LevelConfig config;
    config.initFromData(stage);

    // The level number picks the background and music; let the bytes choose it too.
    const int level = size > 0 ? 1 + data[size - 1] : 1;
    RandomGenerator::getInstance().seed(static_cast<uint32_t>(size));
    GlimPlayingScene2* board = GlimPlayingScene2::createWithStage(level, stage);
    if (board) {
        if (board->columns > GlimPlayingScene2::kMaxSide || board->rows > GlimPlayingScene2::kMaxSide ||
            board->dots.size() != static_cast<size_t>(board->columns) * static_cast<size_t>(board->rows)) {
            __builtin_trap();
        }
        gx::Scene* scene = gx::Scene::create();
        scene->addChild(board);
        gx::Director& director = gx::Director::getInstance();
        director.runWithScene(scene);
        board->initDrop();
        for (int frame = 0; frame < 4; ++frame) director.mainLoop(0.2f);
    }
    // Everything a run loaded goes, so that nothing outlives the process unreleased.
    gx::Director::getInstance().reset();
    gx::AutoreleasePool::getInstance().clear(true);
    gx::ArmatureDataManager::getInstance().clear();
    gx::SpriteFrameCache::getInstance().removeAllSpriteFrames();
    return 0;
}
