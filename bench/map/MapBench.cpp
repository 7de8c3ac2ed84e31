// One frame of the map screen scrolled to its middle, everything on it running (the decorations'
// animations, the birds' flights, the snow, the lives countdown): CPU time to update, build and
// submit the frame (the calling thread's time; the GPU's share is finished outside the timed
// region) and draw calls per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/base/Log.h"
#include "engine/render/gl/GLHeaders.h"
#include "engine/render/gl/GLRenderTarget.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLWindow.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "hosts/headless/HeadlessGame.h"
#include "screens/GlimMapScene.h"
#include "screens/MapRules.h"
#include "shell/Screen.h"

namespace {

constexpr float kFrame = 1.0f / 60;

void BM_MapFrame_ScrolledToTheMiddle_GL(benchmark::State& state) {
    gx::setLogEnabled(false);
    gx::gl::GLWindow window;
    gx::gl::GLRenderTarget target;
    // The game's canvas on a 1080 x 1920 phone, drawn at half that size.
    if (!window.create("map bench", 64, 64, true, false) || !target.create(540, 960)) {
        state.SkipWithError("no OpenGL context (run under a display or xvfb-run)");
        return;
    }
    auto renderer = std::make_unique<gx::gl::GLRenderer>();
    if (!renderer->init()) {
        state.SkipWithError("no OpenGL renderer");
        return;
    }
    {
        scenario::HeadlessGame game;
        gx::Director& director = gx::Director::getInstance();
        director.setFrameSize(540, 960);
        Screen* screen = Screen::init(540, 960, false);
        director.setDesignResolutionSize(screen->getScaledDesignedWidth(), screen->getScaledDesignedHeight(),
                                         gx::ResolutionPolicy::NoBorder);
        director.setRenderer(renderer.get());
        target.bind();
        game.setLives(4, 1800);  // the countdown runs too
        game.complete(1, 49, 3);
        game.openMap();
        std::string error;
        game.scrollMap((maprules::kMapHeight - director.getWinSize().height) / 2, error);
        game.frames(120);  // every animation under way
        glFinish();
        for (auto _ : state) {
            director.mainLoop(kFrame);
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
        state.counters["draw_calls"] = renderer->getLastFrameDrawCalls();
        director.setRenderer(nullptr);
    }
    gx::gl::GLRenderTarget::bindDefault();
}
BENCHMARK(BM_MapFrame_ScrolledToTheMiddle_GL)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
