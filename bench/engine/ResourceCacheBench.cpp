// What a board's pictures cost to find and load: a resource's full path looked up afresh or
// remembered, and a board's worth of textures asked for again after a teardown, kept or loaded
// once more. On the generated asset tree (build it first: `./glim build`).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace {

const std::vector<std::string> kPictures = {
    "Images/gameball/red.png",
    "Images/gameball/blue.png",
    "Images/gameball/green.png",
    "Images/gameball/yellow.png",
    "Images/gameball/pink2.png",
    "Images/gametop/top-frame.png",
    "Images/gametop/score-frame.png",
    "Images/gametop/progress-up.png",
    "Images/gametop/progress-down.png",
    "Images/gametop/menu-btn.png",
    "Images/gametop/progress-star-down.png",
    "Images/gamebg/blue.jpg",
};

void useResources() {
    gx::setLogEnabled(false);
    gx::FileUtils& files = gx::FileUtils::getInstance();
    files.clearSearchPaths();
    files.addSearchPath(GLIM_RESOURCE_DIR);
}

// range(0): 1 when the lookups are remembered, 0 when every one searches the folders.
void BM_FullPathLookup(benchmark::State& state) {
    useResources();
    gx::FileUtils& files = gx::FileUtils::getInstance();
    const bool remembered = state.range(0) == 1;
    for (auto _ : state) {
        for (const std::string& name : kPictures) {
            if (!remembered) files.purgeCachedEntries();
            benchmark::DoNotOptimize(files.fullPathForFilename(name));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPictures.size()));
}
BENCHMARK(BM_FullPathLookup)->ArgName("remembered")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// range(0): 1 when reset() keeps the textures of unchanged pictures, 0 when it drops them all.
void BM_TexturesAfterTeardown(benchmark::State& state) {
    useResources();
    gx::Director& director = gx::Director::getInstance();
    director.setKeepTexturesOnReset(state.range(0) == 1);
    gx::TextureCache& cache = *director.getTextureCache();
    for (auto _ : state) {
        director.reset();
        for (const std::string& name : kPictures) {
            // A board asks for each piece's picture many times.
            for (int i = 0; i < 8; ++i) benchmark::DoNotOptimize(cache.addImage(name));
        }
    }
    if (cache.getTextureCount() != kPictures.size()) state.SkipWithError("a picture did not load");
    director.setKeepTexturesOnReset(false);
    director.reset();
}
BENCHMARK(BM_TexturesAfterTeardown)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
