// The page's frame loop: launch, then one game frame per animation frame on real time (a long
// stall moves the wall clock alone, as in the desktop window), the canvas refitted when the page
// changes size, and the tear-down when the game asks to end.
#include "hosts/web/PageLoop.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/VirtualClock.h"
#include "hosts/web/PageInput.h"
#include "hosts/web/PageStorage.h"
#include "hosts/window/FrameSkipRenderer.h"
#include "hosts/window/HostLoop.h"

namespace gx::web {

namespace {

// argv for the application: the program name and the game's flags.
class ArgList {
public:
    explicit ArgList(const std::vector<std::string>& args) : m_storage(args) {
        for (std::string& a : m_storage) m_pointers.push_back(a.data());
        m_pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(m_storage.size()); }
    char** argv() { return m_pointers.data(); }

private:
    std::vector<std::string> m_storage;
    std::vector<char*> m_pointers;
};

int64_t realMicros() { return static_cast<int64_t>(std::floor(emscripten_get_now() * 1000.0)); }

// Everything the running page holds; it lives until the game ends.
struct Page {
    PageOptions options;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<desktop::FrameSkipRenderer> renderer;
    std::unique_ptr<Application> app;
    std::unique_ptr<PageInput> input;
    VirtualClock clock;
    int64_t told = 0;  // real time the game's clock has been told about
    PageCounts counts;
};

Page* g_page = nullptr;

// When the first frame was made, in the page's own time (from the start of its loading), for the
// page's benchmarks.
// clang-format off
EM_JS(void, markFirstFrame, (), { Module.glimFirstFrame = performance.now(); });
// clang-format on

void end() {
    Page* page = g_page;
    emscripten_cancel_main_loop();
    persistFiles();
    page->input.reset();
    page->renderer->forget();
    Director::getInstance().reset();
    page->app.reset();
    desktop::releaseRendererResources();
    page->renderer.reset();
    page->clock.uninstall();
    emscripten_webgl_destroy_context(page->context);
    log("web: the game ended after %llu frames, %llu of them drawn", page->counts.frames, page->counts.drawn);
    delete page;
    g_page = nullptr;
}

void frame() {
    Page& page = *g_page;
    Director& director = Director::getInstance();
    if (director.isEndRequested()) {
        end();
        return;
    }
    if (page.input->isInBackground()) return;
    page.input->fitCanvas();
    if (page.input->takeResized()) page.renderer->redrawNext();
    const int64_t start = realMicros();
    int64_t micros = start - page.told;
    page.told = start;
    if (micros > desktop::kMaxWindowFrameMicros) {
        page.clock.advanceWallClock(static_cast<double>(micros - desktop::kMaxWindowFrameMicros) / 1e6);
        micros = desktop::kMaxWindowFrameMicros;
    }
    page.clock.runFrame(VirtualClock::stepOfMicros(micros));
    ++page.counts.frames;
    if (page.renderer->lastFrameDrawn()) ++page.counts.drawn;
    page.counts.frameMillis = static_cast<double>(realMicros() - start) / 1000.0;
    page.counts.workMillis += page.counts.frameMillis;
    if (page.counts.frames == 1) markFirstFrame();
}

}  // namespace

bool startWebGL(const std::string& canvas) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvas.c_str(), &attributes);
    if (context <= 0) {
        log("web: no WebGL 1 context on %s", canvas.c_str());
        return false;
    }
    emscripten_webgl_make_context_current(context);
    return true;
}

bool runInPage(const PageOptions& options, ApplicationFactory makeApp) {
    auto page = std::make_unique<Page>();
    page->options = options;
    if (!startWebGL(options.canvas)) return false;
    page->context = emscripten_webgl_get_current_context();
    page->renderer = std::make_unique<desktop::FrameSkipRenderer>();
    if (!page->renderer->init()) {
        log("web: the WebGL renderer did not start");
        return false;
    }
    page->renderer->setSkipping(options.skipUnchangedFrames);
    // The game's wall clock: a virtual clock moved by real time at frame starts, from the system's time.
    page->clock.install();
    const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    page->clock.advanceWallClock(static_cast<double>(now - page->clock.nowMillis() * 1000) / 1e6);

    Director& director = Director::getInstance();
    director.setRenderer(page->renderer.get());
    persistEveryWrite();

    // The canvas is sized before the launch: the game takes its design size from the first frame.
    page->input = std::make_unique<PageInput>(options.canvas);
    page->input->fitCanvas();
    ArgList args(options.args);
    page->app.reset(makeApp ? makeApp(args.argc(), args.argv()) : nullptr);
    if (!page->app || !page->app->applicationDidFinishLaunching()) {
        log("web: the application did not launch");
        director.reset();
        page->app.reset();
        desktop::releaseRendererResources();
        page->clock.uninstall();
        return false;
    }
    page->input->listen(*page->app);
    page->input->setBeforeForeground([p = page.get()] {
        const int64_t now = realMicros();
        p->clock.advanceWallClock(static_cast<double>(now - p->told) / 1e6);
        p->told = now;
    });
    page->input->setOnHide([] { persistFiles(); });
    page->told = realMicros();
    g_page = page.release();
    // On the browser's animation frames; main() returns and the page keeps running.
    emscripten_set_main_loop(frame, 0, EM_FALSE);
    return true;
}

bool pressBack() {
    if (!g_page) return false;
    g_page->input->back();
    return true;
}

PageCounts pageCounts() {
    if (!g_page) return PageCounts{};
    PageCounts counts = g_page->counts;
    counts.background = g_page->input->isInBackground();
    return counts;
}

}  // namespace gx::web
