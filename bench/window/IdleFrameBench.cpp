// CPU time of the whole process (the software renderer's threads included) per second of real
// time while the game shows a screen at rest in its window: a board without a lesson (level 2)
// after its opening drop has settled, and the map left untouched until its decorations rest. Each
// drawing every frame (as the window did before it skipped unchanged ones) and drawing only what
// changed. Reported as the counter cpu_percent (100 = one core busy).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "desktop/app/DesktopGame.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "hosts/window/WindowOptions.h"
#include "screens/GlimMapLayer.h"

namespace {

namespace fs = std::filesystem;

// Frames the opening drop gets to come to rest, then frames measured (about three seconds).
constexpr int kSettleFrames = 150;
constexpr int kMeasuredFrames = 180;

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

enum class Shown { Board, Map };

void idleScreen(benchmark::State& state, Shown screen, bool skipUnchanged) {
    gx::setLogEnabled(false);
    const fs::path folder = fs::temp_directory_path() / ("glim-idle-bench-" + std::to_string(::getpid()));
    auto& files = gx::FileUtils::getInstance();
    files.addSearchPath(std::string(GLIM_RESOURCE_DIR) + "/");
    const char* boardArgs[] = {"glim-desktop", "--level", "2", "--drop"};
    const char* mapArgs[] = {"glim-desktop", "--map"};
    const gx::desktop::WindowOptions options = screen == Shown::Board
                                                   ? gx::desktop::parseWindowOptions(4, boardArgs)
                                                   : gx::desktop::parseWindowOptions(2, mapArgs);
    // The map rests after a second instead of half a minute, well inside the settling frames.
    GlimMapLayer::setRestAfter(1);
    for (auto _ : state) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        files.setWritablePath(folder.string());
        double cpu = 0, wall = 0;
        std::chrono::steady_clock::time_point wallStart;
        double cpuStart = 0;
        desktop::PlayHooks hooks;
        hooks.skipUnchangedFrames = skipUnchanged;
        hooks.beforeFrame = [&](int frame, desktop::WindowRecorder*) {
            if (frame == kSettleFrames) {
                wallStart = std::chrono::steady_clock::now();
                cpuStart = processSeconds();
            } else if (frame == kSettleFrames + kMeasuredFrames) {
                cpu = processSeconds() - cpuStart;
                wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        };
        if (desktop::playGame(options, hooks) != 0 || wall <= 0) {
            state.SkipWithError("the game did not run in a window");
            break;
        }
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
    }
    fs::remove_all(folder);
}

}  // namespace

BENCHMARK_CAPTURE(idleScreen, board_drawing_every_frame, Shown::Board, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(idleScreen, board_drawing_changed_frames_only, Shown::Board, true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(idleScreen, map_drawing_every_frame, Shown::Map, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(idleScreen, map_drawing_changed_frames_only, Shown::Map, true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
