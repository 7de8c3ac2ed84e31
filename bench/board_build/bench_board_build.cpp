// Time to build a full 8 x 8 board headless (pieces, ice, poison groups, hole frames, head-up
// bar) and to run its opening drop to rest, on the null renderer.
#include <benchmark/benchmark.h>

#include "board/GlimPlayingScene2.h"
#include "board/RandomGenerator.h"
#include "board/levelfile/StageWriter.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

// Times the building of a board from stage bytes, alone and together with its opening drop. Both
// benchmarks call setUp, which configures shared singletons, and encode this level once before
// their timed loop. BM_BuildBoard only clears the autorelease pool in each iteration, while
// BM_BuildAndDrop puts its board into a running scene and so does the full tearDown each time.
std::vector<uint8_t> busyLevel() {
    levelc::LevelSource source;
    source.moves = 30;
    source.targets = {TargetConfig(1, 2, 20), TargetConfig(2, 0, 8)};
    source.starScores = {1000, 2000, 3000};
    source.spawnWeights = {{2, 25}, {3, 25}, {6, 25}, {7, 25}};
    source.columns = 8;
    source.rows = 8;
    // 64 entries for 8 columns by 8 rows; the empty comments at the line ends keep a formatter
    // from joining the rows.
    source.cells = {101, 101, 101, 101, 101, 101, 101, 101,  //
                    101, 517, 517, 101, 201, 201, 101, 101,  //
                    101, 101, 101, 101, 201, 201, 101, 101,  //
                    101, 300, 300, 300, 101, 101, 400, 101,  //
                    101, 300, 300, 300, 101, 101, 101, 101,  //
                    101, 300, 300, 300, 101, 519, 101, 101,  //
                    700, 101, 101, 905, 101, 101, 101, 800,  //
                    0,   101, 101, 101, 101, 101, 101, 0};
    return levelc::StageWriter::write(source);
}

void setUp() {
    gx::setLogEnabled(false);
    gx::FileUtils::getInstance().addSearchPath(GLIM_RESOURCE_DIR);
    gx::AudioEngine::select(gx::AudioEngine::Backend::Null);
    gx::Director::getInstance().setFrameSize(720, 1280);
    // 614 / 1091.5555 is the same 9:16 ratio as 720 / 1280, so NoBorder has nothing to crop.
    gx::Director::getInstance().setDesignResolutionSize(614, 1091.5555f, gx::ResolutionPolicy::NoBorder);
    // Seeded once before the loop, so each benchmark starts from the same random sequence.
    RandomGenerator::getInstance().seed(1);
}

void tearDown() {
    // The reset comes first, so that objects it leaves to the pool go with the clear that follows.
    gx::Director::getInstance().reset();
    gx::AutoreleasePool::getInstance().clear(true);
}

void BM_BuildBoard(benchmark::State& state) {
    setUp();
    const std::vector<uint8_t> stage = busyLevel();
    for (auto _ : state) {
        GlimPlayingScene2* board = GlimPlayingScene2::createWithStage(1, stage);
        benchmark::DoNotOptimize(board);
        // Inside the timed loop, so the figure includes freeing the board; without it boards would
        // pile up across iterations.
        gx::AutoreleasePool::getInstance().clear(true);
    }
    tearDown();
}
BENCHMARK(BM_BuildBoard)->Unit(benchmark::kMicrosecond);

void BM_BuildAndDrop(benchmark::State& state) {
    setUp();
    const std::vector<uint8_t> stage = busyLevel();
    for (auto _ : state) {
        gx::Scene* scene = gx::Scene::create();
        GlimPlayingScene2* board = GlimPlayingScene2::createWithStage(1, stage);
        scene->addChild(board);
        gx::Director::getInstance().runWithScene(scene);
        board->initDrop();
        // 60 frames of 1/60 s are one simulated second, a fixed length that does not depend on
        // when the board comes to rest.
        for (int frame = 0; frame < 60; ++frame) gx::Director::getInstance().mainLoop(1.0f / 60);
        // Counted in the time as well, and it leaves nothing to tear down after the loop.
        tearDown();
    }
}
BENCHMARK(BM_BuildAndDrop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
