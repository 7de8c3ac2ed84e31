// One frame of the map screen scrolled to its middle, everything on it running (the decorations'
// animations, the birds' flights, the snow, the lives countdown): CPU time to update, build and
// submit the frame (the calling thread's time; the GPU's share is finished outside the timed
// region) and draw calls per frame. And the map as a player reaches it (cover, guest, the loading
// screen's preload, the map) and as they come back to it from a board they played: the process's
// resident memory and the live textures' bytes there, each case in a process of its own
// (--benchmark_filter). Each figure is held to its budget, and a line says plainly when one is over.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "Autoplay.h"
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
constexpr int kDrawCallBudget = 20;
constexpr double kResidentBudgetMb = 120;

// The process's resident memory in MB (0 when /proc cannot tell).
double residentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Each figure held to its budget, the last run's value kept and printed once after the table.
struct BudgetLine {
    double value, budget;
    const char* unit;
};
std::map<std::string, BudgetLine>& budgetLines() {
    static std::map<std::string, BudgetLine> lines;
    return lines;
}

void checkBudget(benchmark::State& state, const char* what, double value, double budget, const char* unit) {
    budgetLines()[what] = {value, budget, unit};
    if (value > budget) state.SetLabel(std::string("OVER BUDGET: ") + what);
}

int printBudgets() {
    int over = 0;
    for (const auto& [what, line] : budgetLines()) {
        const bool bad = line.value > line.budget;
        over += bad ? 1 : 0;
        std::printf("map budget: %s %.1f%s (budget %.0f)%s\n", what.c_str(), line.value, line.unit,
                    line.budget, bad ? "  ** OVER BUDGET **" : "  ok");
    }
    return over;
}

// A GL context and renderer for the map benchmarks; false (the state skipped) without a display.
struct GlSetup {
    gx::gl::GLWindow window;
    gx::gl::GLRenderTarget target;
    std::unique_ptr<gx::gl::GLRenderer> renderer;
    bool open(benchmark::State& state) {
        // The game's canvas on a 1080 x 1920 phone, drawn at half that size.
        if (!window.create("map bench", 64, 64, true, false) || !target.create(540, 960)) {
            state.SkipWithError("no OpenGL context (run under a display or xvfb-run)");
            return false;
        }
        renderer = std::make_unique<gx::gl::GLRenderer>();
        if (!renderer->init()) {
            state.SkipWithError("no OpenGL renderer");
            return false;
        }
        return true;
    }
};

void useCanvas(gx::Renderer* renderer) {
    gx::Director& director = gx::Director::getInstance();
    director.setFrameSize(540, 960);
    Screen* screen = Screen::init(540, 960, false);
    director.setDesignResolutionSize(screen->getScaledDesignedWidth(), screen->getScaledDesignedHeight(),
                                     gx::ResolutionPolicy::NoBorder);
    director.setRenderer(renderer);
}

void BM_MapFrame_ScrolledToTheMiddle_GL(benchmark::State& state) {
    gx::setLogEnabled(false);
    GlSetup gl;
    if (!gl.open(state)) return;
    {
        scenario::HeadlessGame game;
        gx::Director& director = gx::Director::getInstance();
        useCanvas(gl.renderer.get());
        gl.target.bind();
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
        const int drawCalls = gl.renderer->getLastFrameDrawCalls();
        state.counters["draw_calls"] = drawCalls;
        checkBudget(state, "draw calls a frame", drawCalls, kDrawCallBudget, "");
        director.setRenderer(nullptr);
    }
    gx::gl::GLRenderTarget::bindDefault();
}
BENCHMARK(BM_MapFrame_ScrolledToTheMiddle_GL)->Unit(benchmark::kMillisecond);

// The map's figures once it has settled: resident memory, the live textures' bytes and the
// draw calls of its last frame, the memory held to its budget.
void reportTheMap(benchmark::State& state, gx::gl::GLRenderer& renderer) {
    const double resident = residentMb();
    state.counters["resident_mb"] = resident;
    state.counters["texture_mb"] = static_cast<double>(renderer.getLiveTextureBytes()) / 1e6;
    state.counters["draw_calls"] = renderer.getLastFrameDrawCalls();
    checkBudget(state, "resident memory on the map", resident, kResidentBudgetMb, " MB");
}

// Frames one at a time, each finished before the next as a window's swap would: queued frames
// would otherwise pile up in the software renderer and count as the screen's memory.
void finishedFrames(scenario::HeadlessGame& game, int count) {
    for (int frame = 0; frame < count; ++frame) {
        game.frames(1);
        glFinish();
    }
}

// The frames the map is given to settle in: on a first visit the loading screen's preload (one
// asset a frame) comes first.
constexpr int kSettleFrames = 240;

// Cover, guest, the loading screen and the map as a player first reaches them; false (the state
// skipped) when the cover has no guest button.
bool reachTheMap(benchmark::State& state, scenario::HeadlessGame& game) {
    game.openCover();
    std::string error;
    if (!game.press("cover.guest", error)) {
        state.SkipWithError(("the cover's guest button: " + error).c_str());
        return false;
    }
    finishedFrames(game, kSettleFrames);
    return true;
}

// A game through OpenGL, `walk` taking it to the map (false: the state skipped), then the map's
// figures.
void measureTheMap(benchmark::State& state,
                   const std::function<bool(benchmark::State&, scenario::HeadlessGame&)>& walk) {
    gx::setLogEnabled(false);
    GlSetup gl;
    if (!gl.open(state)) return;
    {
        scenario::HeadlessGame game;
        useCanvas(gl.renderer.get());
        gl.target.bind();
        for (auto _ : state) {
            if (!walk(state, game)) break;
        }
        reportTheMap(state, *gl.renderer);
        gx::Director::getInstance().setRenderer(nullptr);
    }
    gx::gl::GLRenderTarget::bindDefault();
}

void BM_MapResident_AfterTheLoadingScreen_GL(benchmark::State& state) { measureTheMap(state, reachTheMap); }
BENCHMARK(BM_MapResident_AfterTheLoadingScreen_GL)->Iterations(1)->Unit(benchmark::kMillisecond);

// The level a player opens from the map: the one after the first, which has no lesson cover.
constexpr int kBoardLevel = 2;

// The start dialog of a level picked on the map, its button, the board through its fade, played
// by the greedy bot to its outcome, and the outcome's way back to the map at once: the Back key
// on the win dialog, the back button on the lose dialog ("next" would open the next level's start
// dialog on the map, and the figure would be the dialog's as well). Every frame finished, as on
// the map.
bool playALevelFromTheMap(benchmark::State& state, scenario::HeadlessGame& game) {
    std::string error;
    game.setFrameHook([](float) { glFinish(); });
    const bool played = [&] {
        if (!game.press("level." + std::to_string(kBoardLevel), error)) return false;
        game.wait(1);
        if (!game.press("start.start", error)) return false;
        game.wait(1);
        if (!game.start(error)) return false;
        autoplay::PlayResult result;
        std::mt19937 choice(1);
        autoplay::playBoard(
            game, autoplay::Policy::Greedy, [&choice] { return static_cast<uint32_t>(choice()); }, false,
            result);
        game.wait(4);  // the outcome's dialog comes in
        if (!result.won) return game.press("lose.back", error);
        game.keyBack();
        return true;
    }();
    game.setFrameHook(nullptr);
    if (!played) state.SkipWithError(("a level from the map: " + error).c_str());
    return played;
}

void BM_MapResident_AfterABoard_GL(benchmark::State& state) {
    measureTheMap(state, [](benchmark::State& st, scenario::HeadlessGame& game) {
        // A player who has won the first level, so that the next one is open on the map.
        game.complete(1, 1, 3);
        if (!reachTheMap(st, game) || !playALevelFromTheMap(st, game)) return false;
        finishedFrames(game, kSettleFrames);
        if (game.dumpState().screen != "map") st.SkipWithError("the board did not lead back to the map");
        return true;
    });
}
BENCHMARK(BM_MapResident_AfterABoard_GL)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printBudgets();
    return 0;
}
