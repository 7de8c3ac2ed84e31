// The browser build as a phone meets it, served by glim-server on loopback to headless chromium
// (412 x 915 at a device pixel ratio of 2.6): the bytes downloaded (compressed bodies of every
// file of a first visit), the first frame after the page is opened (a first visit, and a second
// one with the files kept), and the work of a frame on the map and on level 44 at rest (the page's
// thread, start to end of the frame, averaged over 180 frames). Beside it the desktop window's
// process CPU per frame on the same screens (Mesa's software rasteriser included).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "WebDriver.h"
#include "desktop/app/DesktopGame.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "hosts/window/WindowOptions.h"
#include "testkit/ServiceProcess.h"
#include "testkit/Subprocess.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSettleFrames = 150;
constexpr int kMeasuredFrames = 180;

std::string webSite() {
    const char* set = std::getenv("GLIM_WEB_SITE");
    return set && *set ? set : GLIM_WEB_SITE_DEFAULT;
}

// The service serving a copy of the site, and a phone's browser on it.
struct Page {
    std::string dir;
    svc::testkit::ServiceProcess service;
    servicetest::WebDriver browser;

    bool start(std::string& error) {
        if (!fs::exists(webSite() + "/index.html")) {
            error = "no web build at " + webSite() + " (./glim web)";
            return false;
        }
        dir = svc::testkit::makeTempDir("glim-web-bench");
        fs::copy(webSite(), dir + "/site", fs::copy_options::recursive);
        svc::testkit::ServiceConfig config;
        config.binary = GLIM_SERVER_BINARY;
        config.folder = dir + "/service";
        config.key = "WebBenchKey0123456789abcdefghijk";
        config.threads = 8;
        config.extraArgs = {"--web-root", dir + "/site"};
        if (!service.start(config, error)) return false;
        servicetest::BrowserOptions options;
        options.width = 412;
        options.height = 915;
        options.pixelRatio = 2.6;
        options.webgl = true;
        return browser.start(options, error);
    }
    ~Page() {
        browser.quit();
        service.stop();
        if (!dir.empty()) svc::testkit::removeTree(dir);
    }
    double number(const std::string& expression) {
        return std::atof(
            browser.execute("try { return " + expression + "; } catch (e) { return -1; }").c_str());
    }
    bool waitFor(const std::string& expression, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (number("(" + expression + ") ? 1 : 0") == 1) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Opens the page and waits for its first frame; the first frame's time, -1 when none came.
    double open(const std::string& query) {
        if (!browser.open(service.origin() + "/" + query)) return -1;
        if (!waitFor("window.Module && Module.glimFirstFrame > 0", 60)) return -1;
        return number("Module.glimFirstFrame");
    }
    // The mean work of a frame over kMeasuredFrames frames, once kSettleFrames have run.
    double frameMillis() {
        if (!waitFor("glimStatus().frames >= " + std::to_string(kSettleFrames), 60)) return -1;
        const double frames = number("glimStatus().frames"), work = number("glimStatus().workMillis");
        if (!waitFor("glimStatus().frames >= " + std::to_string(frames + kMeasuredFrames), 60)) return -1;
        return (number("glimStatus().workMillis") - work) / (number("glimStatus().frames") - frames);
    }
};

void webDownloadAndFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Page page;
        std::string error;
        if (!page.start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // A first visit (nothing kept), without the service worker's own copy of the files.
        const double cold = page.open("?no-offline");
        const double bytes = page.number(
            "performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))"
            ".reduce((sum, e) => sum + e.encodedBodySize, 0)");
        const double warm = page.open("?no-offline");
        if (cold < 0 || warm < 0) {
            state.SkipWithError("the page made no frame");
            return;
        }
        state.SetIterationTime(cold / 1000.0);
        state.counters["download_MB"] = bytes / 1e6;
        state.counters["first_frame_ms"] = cold;
        state.counters["first_frame_again_ms"] = warm;
    }
}

void webFrame(benchmark::State& state, const char* query) {
    for (auto _ : state) {
        Page page;
        std::string error;
        if (!page.start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (page.open(query) < 0) {
            state.SkipWithError("the page made no frame");
            return;
        }
        const double millis = page.frameMillis();
        if (millis < 0) {
            state.SkipWithError("the page stopped making frames");
            return;
        }
        state.SetIterationTime(millis / 1000.0);
        state.counters["frame_work_ms"] = millis;
        state.counters["drawn_of_all"] = page.number("glimStatus().drawn / glimStatus().frames");
    }
}

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void desktopFrame(benchmark::State& state, std::vector<const char*> flags) {
    gx::setLogEnabled(false);
    const fs::path folder =
        fs::temp_directory_path() / ("glim-web-bench-desktop-" + std::to_string(::getpid()));
    auto& files = gx::FileUtils::getInstance();
    files.addSearchPath(std::string(GLIM_RESOURCE_DIR) + "/");
    flags.insert(flags.begin(), "glim-desktop");
    flags.insert(flags.end(), {"--size", "412x915"});
    const gx::desktop::WindowOptions options =
        gx::desktop::parseWindowOptions(static_cast<int>(flags.size()), flags.data());
    for (auto _ : state) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        files.setWritablePath(folder.string());
        double cpu = 0, cpuStart = 0;
        desktop::PlayHooks hooks;
        hooks.beforeFrame = [&](int frame, desktop::WindowRecorder*) {
            if (frame == kSettleFrames) {
                cpuStart = processSeconds();
            } else if (frame == kSettleFrames + kMeasuredFrames) {
                cpu = processSeconds() - cpuStart;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        };
        if (desktop::playGame(options, hooks) != 0 || cpu <= 0) {
            state.SkipWithError("the game did not run in a window");
            break;
        }
        state.SetIterationTime(cpu / kMeasuredFrames);
        state.counters["cpu_ms_per_frame"] = 1000.0 * cpu / kMeasuredFrames;
    }
    fs::remove_all(folder);
}

}  // namespace

BENCHMARK(webDownloadAndFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(webFrame, map, "?map&seed=7")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(webFrame, level_44, "?level=44&drop&seed=7")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(desktopFrame, map, std::vector<const char*>{"--map", "--seed", "7"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(desktopFrame, level_44, std::vector<const char*>{"--level", "44", "--drop", "--seed", "7"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
