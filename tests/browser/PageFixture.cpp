// The page fixture: the site copied with its settings, the service on a free port, the phone's
// browser, and touches as DevTools touch events at the canvas's CSS pixels.
#include "PageFixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "testkit/Subprocess.h"

namespace webtest {

namespace fs = std::filesystem;

namespace {

// Goes into both the page's settings.json and the service's config, so the two sides hold the same
// key.
constexpr const char* kServiceKey = "WebTestKey0123456789abcdefghijkl";

// The page reads game calls' answers as JSON text; the driver hands back that text as a JSON string.
std::string unquoted(const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    // Anything but a JSON string, such as the null of a failed expression, becomes empty text,
    // which the callers' second parse then rejects as not an object.
    return d.IsString() ? std::string(d.GetString(), d.GetStringLength()) : std::string();
}

}  // namespace

std::string webSite() {
    const char* set = std::getenv("GLIM_WEB_SITE");
    // A variable that is set but empty counts as unset.
    return set && *set ? set : GLIM_WEB_SITE_DEFAULT;
}

// A failed ASSERT leaves SetUp early and skips the test body, but gtest still runs TearDown, which
// therefore has to cope with a half-built fixture.
void PageFixture::SetUp() {
    const std::string site = webSite();
    ASSERT_TRUE(fs::exists(site + "/index.html"))
        << "no web build at " << site << ": ./glim web builds it (./glim test does in its web stage)";
    m_dir = svc::testkit::makeTempDir("glim-web-test");
    m_site = m_dir + "/site";
    // Settings are written into this copy, so the build itself stays unchanged.
    fs::copy(site, m_site, fs::copy_options::recursive);
    // The page's settings, as ./glim play --web writes them: the service's key (its address is the page's).
    ASSERT_TRUE(svc::testkit::writeFile(m_site + "/settings.json",
                                        std::string("{\"serviceKey\": \"") + kServiceKey + "\"}\n"));
    const char* data = std::getenv("GLIM_DATA_DIR");
    // Without GLIM_DATA_DIR the pictures land in m_dir and disappear with it in TearDown.
    m_shots = data && *data ? data : m_dir;
    fs::create_directories(m_shots);
    svc::testkit::ServiceConfig config;
    config.binary = GLIM_SERVER_BINARY;
    config.folder = m_dir + "/service";
    config.key = kServiceKey;
    config.threads = 8;
    config.extraArgs = {"--web-root", m_site};
    std::string error;
    ASSERT_TRUE(m_service.start(config, error)) << error;
    ASSERT_TRUE(openBrowser()) << "no browser";
}

void PageFixture::TearDown() {
    // The log is read through the browser, so this comes before the reset.
    if (HasFailure() && m_browser) std::fprintf(stderr, "page log:\n%s\n", log().c_str());
    m_browser.reset();
    m_service.stop();
    // Removed last, because the site being served and the service's own folder lie inside it.
    if (!m_dir.empty()) svc::testkit::removeTree(m_dir);
}

bool PageFixture::openBrowser(const std::string& profile) {
    m_browser = std::make_unique<servicetest::WebDriver>();
    servicetest::BrowserOptions options;
    options.width = 412;
    options.height = 915;
    options.pixelRatio = 2.6;
    options.webgl = true;
    options.profile = profile;
    std::string error;
    if (!m_browser->start(options, error)) {
        ADD_FAILURE() << error;
        // Leaves m_browser null after a failed start, which TearDown checks before asking for the
        // log.
        m_browser.reset();
        return false;
    }
    return true;
}

bool PageFixture::openGame(const std::string& query) {
    if (!m_browser->open(m_service.origin() + "/" + query)) return false;
    return waitFor("window.glimStatus && Module._glim_status && glimStatus().frames > 5", 30);
}

std::string PageFixture::js(const std::string& expression) {
    // The text is placed after a return, so it must be a single expression, not statements. One
    // that throws yields null.
    return m_browser->execute("try { return " + expression + "; } catch (e) { return null; }");
}

bool PageFixture::waitFor(const std::string& expression, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        // The double negation turns any truthy value into true. While the page is still loading, a
        // missing name throws, gives null and simply means another poll.
        if (js("!!(" + expression + ")") == "true") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool PageFixture::screen(rapidjson::Document& out) {
    out.Parse(unquoted(js("Module.UTF8ToString(Module._glim_screen())")).c_str());
    return out.IsObject();
}

bool PageFixture::dump(rapidjson::Document& out) {
    out.Parse(unquoted(js("Module.UTF8ToString(Module._glim_dump())")).c_str());
    return out.IsObject();
}

bool PageFixture::button(const std::string& id, FramePoint& at) {
    rapidjson::Document view;
    if (!screen(view) || !view["buttons"].HasMember(id.c_str())) return false;
    const rapidjson::Value& p = view["buttons"][id.c_str()];
    at = {p["x"].GetDouble(), p["y"].GetDouble()};
    return true;
}

bool PageFixture::press(const std::string& id, double seconds) {
    FramePoint at;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The button is looked up before the clock, so even a wait of zero seconds gets one try.
    while (!button(id, at)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return touchPath({at});
}

bool PageFixture::pressUntil(const std::string& id, const std::string& expression) {
    for (int tap = 0; tap < 3; ++tap) {
        FramePoint at;
        // A button that has gone may mean the previous tap worked late, so the expression gets one
        // more second instead of another tap.
        if (!press(id) && !button(id, at)) return waitFor(expression, 1);
        if (waitFor(expression, 4)) return true;
    }
    return false;
}

bool PageFixture::touchPath(const std::vector<FramePoint>& points) {
    if (points.empty()) return false;
    // Frame pixels to the canvas's CSS pixels (the canvas fills the page from its top-left corner).
    const double scale = std::atof(js("document.getElementById('canvas').clientWidth / "
                                      "document.getElementById('canvas').width")
                                       .c_str());
    if (scale <= 0) return false;
    auto event = [&](const char* type, const FramePoint* p) {
        std::string params = std::string("{\"type\":\"") + type + "\",\"touchPoints\":[";
        if (p) {
            params += "{\"x\":" + std::to_string(p->x * scale) + ",\"y\":" + std::to_string(p->y * scale) +
                      ",\"id\":1,\"radiusX\":4,\"radiusY\":4,\"force\":1}";
        }
        // DevTools expects touchEnd to carry an empty list of points, hence the null point.
        params += "]}";
        return m_browser->devtools("Input.dispatchTouchEvent", params);
    };
    bool ok = event("touchStart", &points.front());
    for (size_t i = 1; i < points.size() && ok; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        ok = event("touchMove", &points[i]);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    // The touch end is sent first in this condition, so the finger is lifted even when a move
    // failed.
    return event("touchEnd", nullptr) && ok;
}

void PageFixture::keepScreenshot(const std::string& name) {
    EXPECT_TRUE(m_browser->screenshot(m_shots + "/" + name)) << name;
}

std::string PageFixture::log() {
    // Text gathered here outlives the browser, so later calls still return it after closeBrowser.
    if (m_browser) m_logSoFar += m_browser->consoleLog();
    return m_logSoFar;
}

}  // namespace webtest
