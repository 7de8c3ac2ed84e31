// Fuzzes the stage reader and the board build on random stage bytes: the board is built headless
// and entered headless with the null renderer, and must never read out of range.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/GlimPlayingScene2.h"
#include "board/LevelConfig.h"
#include "board/RandomGenerator.h"
#include "board/rules/PlatformRandom.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzTempDir.h"
#include "progress/GameDataSaver.h"
#include "shell/Analytics.h"
#include "shell/AudioUtil.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gx::setLogEnabled(false);
    auto& files = gx::FileUtils::getInstance();
    files.addSearchPath(GLIM_RESOURCE_DIR);
    // Entering a board spends a life and saves: the save would go to a folder of this process,
    // never the player's, and every write fails at once, so no input reads what another saved.
    files.setWritablePath(fuzz::tempDir());
    files.setWriteFaultHook([](gx::FileUtils::WriteStep) { return true; });
    gx::AudioEngine::select(gx::AudioEngine::Backend::Null);
    AudioUtil::init();
    gx::Director& director = gx::Director::getInstance();
    // Every board is drawn from the same pictures: they are loaded once, not once an input.
    director.setKeepTexturesOnReset(true);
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
    // Both random sources are seeded from the input, so that a saved input replays exactly.
    RandomGenerator::getInstance().seed(static_cast<uint32_t>(size));
    rules::seedPlatformRandom(static_cast<uint32_t>(size));
    // Every input starts from a fresh save record, whatever lives the inputs before it spent.
    GameDataSaver::resetInstance();
    GlimPlayingScene2* board = GlimPlayingScene2::createWithStage(level, stage);
    if (board) {
        if (board->columns > GlimPlayingScene2::kMaxSide || board->rows > GlimPlayingScene2::kMaxSide ||
            board->dots.size() != static_cast<size_t>(board->columns) * static_cast<size_t>(board->rows)) {
            __builtin_trap();
        }
        gx::Scene* scene = gx::Scene::create();
        scene->addChild(board);
        // Entering the board (a life spent, the listeners, the lives countdown) runs as in play.
        // The opening drop does not: its first deadlock check reshuffles a board without a pair
        // up to a thousand times, which made a tenth of the inputs cost more than all the others.
        gx::Director::getInstance().runWithScene(scene);
    }
    // Everything a run made goes, so that each run frees what it allocated (libFuzzer then skips
    // its costly leak scan). What it loaded from the resources stays, as in play after the first
    // level: the textures of unchanged pictures, the armature exports and their sprite frames.
    gx::Director::getInstance().reset();
    gx::AutoreleasePool::getInstance().clear(true);
    Analytics::clearRecentEvents();
    return 0;
}
