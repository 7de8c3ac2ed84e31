// How much a frame of effects costs: a full particle pool simulated and drawn (null renderer),
// an armature posed, and a long table view scrolled through.
#include <benchmark/benchmark.h>

#include "engine/base/Log.h"
#include "engine/fx/ArmatureAnimation.h"
#include "engine/fx/ArmatureData.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TableView.h"

namespace {

// Times particle updates and drawing, armature posing and table scrolling without a real renderer.
// This configuration serves both particle benchmarks, which vary only the pool size and run the
// system for a while before timing, so that they measure a filled pool. The drawing and table
// benchmarks reset the shared Director before and after, to keep their state apart from the
// others.
gx::ParticleConfig poolConfig(int particles) {
    gx::ParticleConfig c;
    c.texture = "none";
    c.maxParticles = particles;
    c.life = 2;
    c.lifeVariance = 0.5f;
    c.speed = 40;
    c.speedVariance = 10;
    c.angleVariance = 180;
    c.endSize = 2;
    c.endSpinVariance = 90;
    return c;
}

void BM_ParticleUpdate(benchmark::State& state) {
    gx::ParticleEmitter emitter(poolConfig(static_cast<int>(state.range(0))));
    // 240 frames are 4 s, longer than the 2.5 s a particle can live at most (2 plus 0.5), so
    // births and deaths are both under way when timing starts.
    for (int i = 0; i < 240; ++i) emitter.update(1.0f / 60, {});  // fill the pool
    for (auto _ : state) {
        emitter.update(1.0f / 60, {});
        benchmark::DoNotOptimize(emitter.count());
    }
    state.counters["particles"] = static_cast<double>(emitter.count());
}
BENCHMARK(BM_ParticleUpdate)->Arg(200)->Arg(1000)->Arg(5000);

void BM_ParticleDraw(benchmark::State& state) {
    gx::setLogEnabled(false);
    gx::Director::getInstance().reset();
    gx::NullRenderer renderer;
    gx::TextureData data;
    data.width = data.height = 16;
    gx::Texture2D* texture = renderer.createTexture(data);
    gx::ParticleSystem* system =
        gx::ParticleSystem::createWithConfig(poolConfig(static_cast<int>(state.range(0))));
    // Holds the system through the loop, whatever happens to the autorelease pool; the release
    // after the loop pairs with it.
    system->retain();
    system->setTexture(texture);
    system->setPositionType(gx::ParticlePositionType::Relative);
    // The same 4 s warm-up as in BM_ParticleUpdate; the timed loop then only draws, so the
    // particles stand still.
    for (int i = 0; i < 240; ++i) system->update(1.0f / 60);
    for (auto _ : state) {
        system->draw(renderer, gx::Mat4::identity());
    }
    state.counters["particles"] = static_cast<double>(system->getParticleCount());
    system->release();
    texture->release();
    gx::Director::getInstance().reset();
}
BENCHMARK(BM_ParticleDraw)->Arg(200)->Arg(5000);

void BM_ArmaturePose(benchmark::State& state) {
    gx::ArmatureData a;
    a.name = "a";
    gx::MovementData m;
    m.name = "play";
    m.frames = 48;
    for (size_t b = 0; b < 20; ++b) {
        a.bones.push_back({"b" + std::to_string(b), 0, {}});
        gx::TrackData t;
        t.bone = b;
        // Keys at 0, 6, 12 up to 48 make 9 per bone, or 180 for the 20 bones. The rotation is 7
        // times the frame, 336 at the last key.
        for (int k = 0; k <= 48; k += 6) {
            gx::KeyFrame key;
            key.frame = static_cast<float>(k);
            key.pose.rotation = static_cast<float>(k * 7);
            t.keys.push_back(key);
        }
        m.tracks.push_back(t);
    }
    a.movements.push_back(m);
    // Gets the address of a, so a must be complete by now; being declared earlier, it also
    // outlives anim.
    gx::ArmatureAnimation anim(nullptr, &a);
    anim.play("play", 1);
    for (auto _ : state) {
        anim.update(1.0f / 60);
        for (size_t b = 0; b < a.bones.size(); ++b) {
            // Every bone is posed in each frame, and DoNotOptimize keeps the compiler from
            // dropping the unused poses.
            benchmark::DoNotOptimize(a.poseAt(b, anim.getCurrentMovement(), anim.getCurrentFrame()));
        }
    }
}
BENCHMARK(BM_ArmaturePose);

// Supplies 1,000 cells of equal size. A new cell is made only when the table has none to hand
// back, so a long scroll mostly exercises reuse.
struct Cells : gx::TableViewDataSource {
    long numberOfCellsInTableView(gx::TableView*) override { return 1000; }
    gx::Size cellSizeForTable(gx::TableView*) override { return {120, 148}; }
    gx::TableViewCell* tableCellAtIndex(gx::TableView* t, long) override {
        gx::TableViewCell* cell = t->dequeueCell();
        return cell ? cell : gx::TableViewCell::create();
    }
};

void BM_TableScroll(benchmark::State& state) {
    gx::setLogEnabled(false);
    gx::Director::getInstance().reset();
    // Declared before the table and still alive at its release, because the table is given its
    // address.
    Cells cells;
    gx::TableView* table = gx::TableView::create(&cells, {600, 148});
    table->retain();
    table->setDirection(gx::ScrollView::Direction::Horizontal);
    float x = 0;
    for (auto _ : state) {
        // 37 does not divide the cell width of 120, so cell edges are crossed at varying offsets,
        // every third or fourth step.
        x -= 37;
        // The far end is 1000 * 120 - 600 = 119400. Step 3228 would reach 119436, so it jumps back
        // to the start instead.
        if (x < -(1000 * 120 - 600)) x = 0;
        table->setContentOffset({x, 0});
    }
    table->release();
    gx::Director::getInstance().reset();
}
BENCHMARK(BM_TableScroll);

}  // namespace

BENCHMARK_MAIN();
