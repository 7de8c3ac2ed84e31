// The WebDriver protocol as JSON over HTTP; screenshots arrive as base64 PNG.
#include "WebDriver.h"

#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>

#include "testkit/Subprocess.h"

namespace servicetest {
namespace {

// Drives chromium through a chromedriver child process. start() spawns the driver, opens a session
// over HTTP and keeps its id; from then on the page methods go through command(), which adds the
// session to the path and returns the answer's value as JSON text. An empty text means failure,
// with the cause in m_lastError, and the bool methods rest on that. quit() takes everything down
// again and also runs from the destructor.
constexpr const char* kElementKey = "element-6066-11e4-a52e-4f735466cecf";

std::string onPath(const char* name) {
    const char* path = getenv("PATH");
    std::string rest = path ? path : "/usr/bin";
    size_t start = 0;
    // With "a:b" the segments start at 0 and 2; the last one ends at the text's size, 3, which
    // moves start to 4 and ends the loop.
    while (start <= rest.size()) {
        size_t end = rest.find(':', start);
        if (end == std::string::npos) end = rest.size();
        std::string candidate = rest.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// The result carries its own quotes and escapes, so callers splice it into a body as it is.
std::string jsonString(const std::string& text) {
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    return b.GetString();
}

// A null value becomes the text "null", which is not empty; command() needs this to tell success
// without a result from failure.
std::string toText(const rapidjson::Value& v) {
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    v.Accept(w);
    return b.GetString();
}

// Anything but a JSON string gives "", be it a number, a boolean or the empty text of a failed
// command.
std::string unquote(const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    return d.IsString() ? std::string(d.GetString(), d.GetStringLength()) : std::string();
}

}  // namespace

// A variable that is set but empty counts as unset.
std::string chromiumBinary() {
    const char* set = getenv("GLIM_CHROMIUM");
    return set && *set ? set : onPath("chromium");
}

std::string chromedriverBinary() {
    const char* set = getenv("GLIM_CHROMEDRIVER");
    return set && *set ? set : onPath("chromedriver");
}

// A failure midway leaves the driver and profile in the members, where quit() finds them. Call
// quit() before starting again, as the members are overwritten.
bool WebDriver::start(const BrowserOptions& options, std::string& error) {
    std::string chromium = chromiumBinary(), driver = chromedriverBinary();
    if (chromium.empty() || driver.empty()) {
        error = "chromium and chromedriver are needed (Debian's chromium and chromium-driver; ./glim setup)";
        return false;
    }
    m_ownProfile = options.profile.empty();
    m_profile = m_ownProfile ? svc::testkit::makeTempDir("glim-chromium") : options.profile;
    // The folder must exist before the spawn, since the driver's log lies in it. Chromium gets the
    // subfolder "profile".
    std::filesystem::create_directories(m_profile);
    int port = svc::testkit::freePort();
    m_driver =
        svc::testkit::spawn({driver, "--port=" + std::to_string(port)}, m_profile + "/chromedriver.log");
    if (m_driver < 0 || !svc::testkit::waitForPort(port, 20)) {
        error = "chromedriver did not start";
        return false;
    }
    m_client = std::make_unique<httplib::Client>("127.0.0.1", port);
    // In seconds. It has to stay above the 10 second wait for elements set below, or a slow find
    // would end as a lost connection.
    m_client->set_read_timeout(60);
    // The closed network refuses chromium's own connections; these switches keep it from trying.
    std::string args =
        std::string(options.webgl
                        ? "\"--headless\",\"--enable-unsafe-swiftshader\",\"--use-angle=swiftshader\","
                        : "\"--headless\",\"--disable-gpu\",") +
        "\"--no-first-run\",\"--disable-background-networking\","
        "\"--disable-component-update\",\"--disable-sync\",\"--disable-quic\","
        "\"--disable-dev-shm-usage\",\"--window-size=" +
        std::to_string(options.width) + "," + std::to_string(options.height) +
        "\",\"--user-data-dir=" + m_profile + "/profile\"";
    // args is the inside of a JSON array and already holds switches, so each addition brings its
    // comma first.
    for (const std::string& extra : options.extraArgs) args += "," + jsonString(extra);
    // Chromium will not start as root inside its sandbox; the tests' users are not root.
    if (svc::testkit::isRoot()) args += ",\"--no-sandbox\"";
    std::string mobile;
    // The text begins with a comma because it continues the chromeOptions object after "args";
    // without emulation it stays empty.
    if (options.pixelRatio > 0) {
        mobile = R"(,"mobileEmulation":{"deviceMetrics":{"width":)" + std::to_string(options.width) +
                 R"(,"height":)" + std::to_string(options.height) + R"(,"pixelRatio":)" +
                 std::to_string(options.pixelRatio) + R"(,"touch":true,"mobile":true}})";
    }
    // The logging preference lets consoleLog() see messages of every level. The four closing
    // braces end chromeOptions, alwaysMatch, capabilities and the whole object.
    std::string caps =
        R"({"capabilities":{"alwaysMatch":{"browserName":"chrome","goog:loggingPrefs":{"browser":"ALL"},)"
        R"("goog:chromeOptions":{"binary":)" +
        jsonString(chromium) + R"(,"args":[)" + args + "]" + mobile + "}}}}";
    auto r = m_client->Post("/session", caps, "application/json");
    rapidjson::Document d;
    if (r) d.Parse(r->body.c_str());
    if (!r || r->status != 200 || !d.IsObject() || !d["value"].HasMember("sessionId")) {
        error = "no browser session: " + (r ? r->body : std::string("no answer from chromedriver"));
        return false;
    }
    m_session = d["value"]["sessionId"].GetString();
    // A form's submit may still be loading the next page when the next command comes: finding an
    // element waits for it to appear.
    command("POST", "/timeouts", R"({"implicit":10000})");
    return true;
}

// The order matters: the session is deleted while the driver can still answer, which closes
// chromium; then the driver is stopped and waited for; the profile goes last, when the driver no
// longer writes its log there.
void WebDriver::quit() {
    if (!m_session.empty() && m_client) m_client->Delete(("/session/" + m_session).c_str());
    m_session.clear();
    m_client.reset();
    if (m_driver > 0) {
        kill(m_driver, SIGTERM);
        svc::testkit::waitFor(m_driver);
        m_driver = -1;
    }
    if (m_ownProfile) svc::testkit::removeTree(m_profile);
    m_profile.clear();
}

// Needs a started session, as m_client is used unchecked. Any method but "GET" is sent as a POST.
// m_lastError is not cleared on success, so read it only after a failure.
std::string WebDriver::command(const char* method, const std::string& path, const std::string& body) {
    std::string url = "/session/" + m_session + path;
    httplib::Result r = std::string(method) == "GET" ? m_client->Get(url.c_str())
                                                     : m_client->Post(url.c_str(), body, "application/json");
    if (!r) {
        m_lastError = "no answer from chromedriver";
        return {};
    }
    rapidjson::Document d;
    d.Parse(r->body.c_str());
    if (r->status != 200 || !d.IsObject() || !d.HasMember("value")) {
        m_lastError = r->body;
        return {};
    }
    return toText(d["value"]);
}

bool WebDriver::open(const std::string& url) {
    return !command("POST", "/url", "{\"url\":" + jsonString(url) + "}").empty();
}

std::string WebDriver::find(const std::string& css) {
    std::string value =
        command("POST", "/element", R"({"using":"css selector","value":)" + jsonString(css) + "}");
    rapidjson::Document d;
    d.Parse(value.c_str());
    if (!d.IsObject() || !d.HasMember(kElementKey)) {
        // When the command itself failed, value is empty and command() has already stored the
        // better message, so it is kept.
        if (!value.empty()) m_lastError = "no element " + css + ": " + value;
        return {};
    }
    return d[kElementKey].GetString();
}

bool WebDriver::type(const std::string& element, const std::string& text) {
    return !command("POST", "/element/" + element + "/value", "{\"text\":" + jsonString(text) + "}").empty();
}

bool WebDriver::clear(const std::string& element) {
    return !command("POST", "/element/" + element + "/clear").empty();
}

bool WebDriver::click(const std::string& element) {
    return !command("POST", "/element/" + element + "/click").empty();
}

// A failed command also reads as false.
bool WebDriver::selected(const std::string& element) {
    return command("GET", "/element/" + element + "/selected") == "true";
}

std::string WebDriver::text(const std::string& element) {
    return unquote(command("GET", "/element/" + element + "/text"));
}

// Only text properties come through; a number or boolean gives "". Use execute() for those.
std::string WebDriver::property(const std::string& element, const std::string& name) {
    return unquote(command("GET", "/element/" + element + "/property/" + name));
}

// A string result keeps its JSON quotes, and a script that returns nothing gives "null".
std::string WebDriver::execute(const std::string& script) {
    return command("POST", "/execute/sync", "{\"script\":" + jsonString(script) + ",\"args\":[]}");
}

// params goes in unescaped and must be a complete JSON object.
bool WebDriver::devtools(const std::string& name, const std::string& params) {
    return !command("POST", "/goog/cdp/execute",
                    "{\"cmd\":" + jsonString(name) + ",\"params\":" + params + "}")
                .empty();
}

std::string WebDriver::currentWindow() { return unquote(command("GET", "/window")); }

// Opening a tab does not move the session to it; pass the returned handle to switchTo().
std::string WebDriver::newTab() {
    rapidjson::Document d;
    d.Parse(command("POST", "/window/new", R"({"type":"tab"})").c_str());
    return d.IsObject() && d.HasMember("handle") && d["handle"].IsString() ? d["handle"].GetString() : "";
}

bool WebDriver::switchTo(const std::string& window) {
    return !command("POST", "/window", "{\"handle\":" + jsonString(window) + "}").empty();
}

std::string WebDriver::consoleLog() {
    std::string value = command("POST", "/se/log", R"({"type":"browser"})");
    rapidjson::Document d;
    d.Parse(value.c_str());
    std::string lines;
    if (!d.IsArray()) return lines;
    for (const auto& entry : d.GetArray())
        if (entry.IsObject() && entry.HasMember("message") && entry["message"].IsString())
            lines += std::string(entry["message"].GetString()) + "\n";
    return lines;
}

bool WebDriver::screenshot(const std::string& path) {
    std::string base64 = unquote(command("GET", "/screenshot"));
    if (base64.empty()) return false;
    // Four base64 characters hold three bytes; the extra 3 cover the rounding of the division.
    std::string png(base64.size() * 3 / 4 + 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(png.data()),
                            reinterpret_cast<const unsigned char*>(base64.data()),
                            static_cast<int>(base64.size()));
    if (n < 0) return false;
    // EVP_DecodeBlock counts padding as decoded zero bytes. For "TQ==" it returns 3; the two '='
    // are taken off and the one real byte remains.
    size_t padding =
        base64.size() >= 2 ? (base64[base64.size() - 1] == '=') + (base64[base64.size() - 2] == '=') : 0;
    png.resize(static_cast<size_t>(n) - padding);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return svc::testkit::writeFile(path, png);
}

}  // namespace servicetest
