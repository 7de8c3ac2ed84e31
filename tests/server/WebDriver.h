// A small W3C WebDriver client for Debian's chromedriver driving Debian's chromium headless: enough
// to open a page, fill and click form elements, read text and take a screenshot.
#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <memory>
#include <string>

namespace servicetest {

class WebDriver {
public:
    WebDriver() = default;
    WebDriver(const WebDriver&) = delete;
    WebDriver& operator=(const WebDriver&) = delete;
    ~WebDriver() { quit(); }

    // Starts chromedriver on a free port and a headless chromium session with a fresh profile.
    bool start(std::string& error);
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
    // The page as a PNG file.
    bool screenshot(const std::string& path);
    const std::string& lastError() const { return m_lastError; }

private:
    // The "value" member of the answer to a command, as JSON text; "" when it failed.
    std::string command(const char* method, const std::string& path, const std::string& body = "{}");

    pid_t m_driver = -1;
    std::string m_profile;
    std::string m_session;
    std::unique_ptr<httplib::Client> m_client;
    std::string m_lastError;
};

// The chromium and chromedriver to use: GLIM_CHROMIUM / GLIM_CHROMEDRIVER, else the ones on PATH.
std::string chromiumBinary();
std::string chromedriverBinary();

}  // namespace servicetest
