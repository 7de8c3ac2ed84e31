// Plays per second of the autoplay bot on a 20-move 7 x 7 level (greedy and random policies, the
// bot's default 0.05 s frames and the window's 1/60 s). Goal: about 1,000 greedy plays per second on one
// core.
#include <benchmark/benchmark.h>

#include <string>

#include "Autoplay.h"
#include "board/levelfile/LevelSource.h"
#include "board/levelfile/StageWriter.h"
#include "engine/base/Log.h"
#include "hosts/headless/HeadlessGame.h"

namespace {

// Measures whole games played by the bot, one per benchmark iteration. playLevel parses this level
// text and sets it as stage 950 of a headless game before timing starts, then plays it again and
// again on that same game. The BM_ functions only choose the policy and the frame length.
const char* kLevel = R"(moves 20
target green 25
target red 25
stars 3000 6000 9000
spawn green 20 yellow 20 red 20 blue 20 purple 20
grid
  . . . . . . .
  . . . . . . .
  . . . . . . .
  . . . . . . .
  . . . . . . .
  . . . . . . .
  . . . . . . .
end
)";

void playLevel(benchmark::State& state, autoplay::Policy policy, float frame) {
    gx::setLogEnabled(false);
    autoplay::keepScratchInMemory();
    scenario::HeadlessGame game(frame);
    autoplay::stopDrawing();
    std::string error;
    levelc::ParseResult parsed = levelc::parseLevel(kLevel);
    // The stage is written only if the text parsed; either failure ends the benchmark with an
    // error instead of a meaningless time.
    if (!parsed.ok() || !game.setStage(950, levelc::StageWriter::write(parsed.level), error)) {
        state.SkipWithError("the benchmark level does not build");
        return;
    }
    // Seeds run 1, 2, 3 and so on, so the policies meet the same sequence of seeds.
    uint32_t seed = 1;
    int wins = 0;
    for (auto _ : state) {
        autoplay::PlayResult r = autoplay::playOnce(game, 950, policy, seed++);
        wins += r.won ? 1 : 0;
        benchmark::DoNotOptimize(r);
    }
    // One item is one play, so the items-per-second figure reads as plays per second.
    state.SetItemsProcessed(state.iterations());
    // 30 wins in 40 iterations show as 75.
    state.counters["win%"] = 100.0 * wins / static_cast<double>(state.iterations());
}

void BM_GreedyPlay(benchmark::State& state) { playLevel(state, autoplay::Policy::Greedy, 0.05f); }
void BM_RandomPlay(benchmark::State& state) { playLevel(state, autoplay::Policy::Random, 0.05f); }
void BM_GreedyPlayWindowFrames(benchmark::State& state) {
    playLevel(state, autoplay::Policy::Greedy, 1.0f / 60);
}

}  // namespace

BENCHMARK(BM_GreedyPlay)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RandomPlay)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GreedyPlayWindowFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
