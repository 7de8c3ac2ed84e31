// A test's browser game: a copy of the web build with the page's service settings in it, served by
// a real glim-server on loopback, and headless chromium as a phone opening it. Helpers read the
// game's screen through the page and touch the canvas through the browser's own touch events.
#pragma once

#include <gtest/gtest.h>
#include "engine/base/Json.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WebDriver.h"
#include "testkit/ServiceProcess.h"

namespace webtest {

// A point of the canvas's drawing buffer (the game's frame pixels, origin top-left).
struct FramePoint {
    double x = 0, y = 0;
};

class PageFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts (another) browser on `profile` ("" for a fresh one) as the phone; false on failure.
    bool openBrowser(const std::string& profile = "");
    void closeBrowser() { m_browser.reset(); }
    servicetest::WebDriver& browser() { return *m_browser; }
    // Opens the game's page with `query` ("?seed=7") and waits for its first frames.
    bool openGame(const std::string& query = "");

    // The value of a JavaScript expression, as JSON text ("" when it failed).
    std::string js(const std::string& expression);
    // Polls `expression` until it is true, for up to `seconds`.
    bool waitFor(const std::string& expression, double seconds);
    // The running screen as the page reads it (screen, dialogs, buttons, open, cells, frame).
    bool screen(rapidjson::Document& out);
    bool dump(rapidjson::Document& out);
    // Where button `id` is; false when no such button can be pressed now.
    bool button(const std::string& id, FramePoint& at);
    // Waits until button `id` can be pressed, then taps it by touch.
    bool press(const std::string& id, double seconds = 10);
    // Presses `id` until `expression` holds (a button still sliding in takes no touch yet): up to
    // three taps, each given a few seconds.
    bool pressUntil(const std::string& id, const std::string& expression);
    // Touch down, moves and up through `points`, as a finger on the phone's screen.
    bool touchPath(const std::vector<FramePoint>& points);
    // Keeps a picture of the page as `name` (web-cover.png) in the test's data folder.
    void keepScreenshot(const std::string& name);
    // The lines the page logged (for failure messages).
    std::string log();

    std::string m_dir;   // the test's temporary folder
    std::string m_site;  // the copy of the web build the service serves
    std::string m_shots;
    svc::testkit::ServiceProcess m_service;
    std::unique_ptr<servicetest::WebDriver> m_browser;
    std::string m_logSoFar;
};

// The site of `./glim web`: $GLIM_WEB_SITE, else build/web/site.
std::string webSite();

}  // namespace webtest
