// One frame of the Director's main loop over a scene of 1,000 nodes, each running a repeating
// sequence of moves, fades, scales, a delay and a callback (the board's typical load).
#include <benchmark/benchmark.h>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

void BM_FrameWithActions(benchmark::State& state) {
    gx::setLogEnabled(false);
    gx::Director& director = gx::Director::getInstance();
    director.reset();
    gx::Scene* scene = gx::Scene::create();
    director.runWithScene(scene);
    const int count = static_cast<int>(state.range(0));
    int callbacks = 0;
    for (int i = 0; i < count; ++i) {
        gx::Node* n = gx::Node::create();
        n->setPosition(static_cast<float>(i % 8) * 75, static_cast<float>(i / 8 % 8) * 75);
        scene->addChild(n, i % 3);
        // Staggered lengths so that sequences cross their boundaries on different frames.
        float d = 0.2f + 0.01f * static_cast<float>(i % 17);
        n->runAction(gx::RepeatForever::create(gx::Sequence::create(
            gx::EaseBounceOut::create(gx::MoveBy::create(d, {0, -75})), gx::DelayTime::create(0.3f),
            gx::Spawn::create(gx::FadeTo::create(d, 128), gx::ScaleTo::create(d, 1.2f)),
            gx::CallFunc::create([&callbacks] { ++callbacks; }), gx::MoveBy::create(d, {0, 75}),
            gx::Spawn::create(gx::FadeTo::create(0.1f, 255), gx::ScaleTo::create(0.1f, 1.0f)))));
    }
    director.mainLoop(1.0f / 60);
    for (auto _ : state) director.mainLoop(1.0f / 60);
    benchmark::DoNotOptimize(callbacks);
    state.counters["nodes"] = static_cast<double>(count);
    director.reset();
}
BENCHMARK(BM_FrameWithActions)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
