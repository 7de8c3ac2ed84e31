// What one save of the record costs: the whole path the game takes (the document, the host's
// encoder, the last good copy, the atomic write), in a throwaway folder without a flush and in a
// folder of the player's kind, flushed to disk with its folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "progress/GameDataSaver.h"

namespace {

namespace fs = std::filesystem;

// range(0): 1 for a throwaway folder, 0 for a durable one. The folder is in the build tree, on
// the disk the player's folder would be on, rather than in a memory-backed /tmp.
void BM_SaveRecord(benchmark::State& state) {
    gx::setLogEnabled(false);
    static gx::ManualWallClock clock;
    gx::WallClock::set(&clock);
    const bool throwaway = state.range(0) == 1;
    const fs::path folder = fs::path(GLIM_RESOURCE_DIR).parent_path() / "bench-data" / "save";
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto& files = gx::FileUtils::getInstance();
    files.setWritablePath(folder.string());
    if (throwaway) files.markThrowaway(folder.string());
    GameDataSaver::resetInstance();
    GameDataSaver* saver = GameDataSaver::getInstance();
    saver->init();
    int leaves = 0;
    for (auto _ : state) {
        saver->setCurYezi(++leaves);
        saver->saveData();
    }
    files.unmarkThrowaway(folder.string());
    GameDataSaver::resetInstance();
    fs::remove_all(folder);
    gx::WallClock::set(nullptr);
}
BENCHMARK(BM_SaveRecord)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
