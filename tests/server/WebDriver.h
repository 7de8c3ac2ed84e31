// A small W3C WebDriver client for Debian's chromedriver driving Debian's chromium headless: enough
// to open a page, fill and click form elements, read text, run a script, send DevTools commands
// (touches), read the console and take a screenshot; optionally as a phone's screen.
#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace servicetest {

// How the browser is started. A phone: its CSS size, device pixel ratio and touch screen.
struct BrowserOptions {
    int width = 900, height = 1250;
    double pixelRatio = 0;  // above 0: mobile emulation at this ratio, with touch events
    // The profile folder: "" for a fresh one removed at quit(); a folder given is kept, so that a
    // second session on it is the same browser profile again.
    std::string profile;
    // WebGL on the software renderer (SwiftShader) instead of no GPU at all.
    bool webgl = false;
    std::vector<std::string> extraArgs;
};

class WebDriver {
public:
    WebDriver() = default;
    WebDriver(const WebDriver&) = delete;
    WebDriver& operator=(const WebDriver&) = delete;
    ~WebDriver() { quit(); }

    // Starts chromedriver on a free port and a headless chromium session with a fresh profile.
    bool start(std::string& error) { return start(BrowserOptions{}, error); }
    bool start(const BrowserOptions& options, std::string& error);
    void quit();

    bool open(const std::string& url);
    // The element's id for the calls below, "" when no element matches the CSS selector.
    std::string find(const std::string& css);
    bool type(const std::string& element, const std::string& text);
    bool clear(const std::string& element);
    bool click(const std::string& element);
    bool selected(const std::string& element);
    std::string text(const std::string& element);
    std::string property(const std::string& element, const std::string& name);
    // Runs `script` (a function body; `return` gives the value) in the page; the value as JSON
    // text, "" when it failed.
    std::string execute(const std::string& script);
    // A DevTools command (`Input.dispatchTouchEvent`...) with its parameters as JSON text.
    bool devtools(const std::string& command, const std::string& params);
    // The window (tab) in front, a new tab, and bringing one to the front ("" / false on failure):
    // the tab left behind is hidden, as a phone's home button hides the page.
    std::string currentWindow();
    std::string newTab();
    bool switchTo(const std::string& window);
    // The console lines the page logged since the last call.
    std::string consoleLog();
    // The page as a PNG file.
    bool screenshot(const std::string& path);
    const std::string& lastError() const { return m_lastError; }

private:
    // The "value" member of the answer to a command, as JSON text; "" when it failed.
    std::string command(const char* method, const std::string& path, const std::string& body = "{}");

    pid_t m_driver = -1;
    std::string m_profile;
    bool m_ownProfile = true;
    std::string m_session;
    std::unique_ptr<httplib::Client> m_client;
    std::string m_lastError;
};

// The chromium and chromedriver to use: GLIM_CHROMIUM / GLIM_CHROMEDRIVER, else the ones on PATH.
std::string chromiumBinary();
std::string chromedriverBinary();

}  // namespace servicetest
