// The deployment settings file: optional, every member optional, a bad member logged and ignored;
// one table of members drives reading and writing.
#include "shell/DeploymentSettings.h"

#include <cstdlib>
#include <optional>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "shell/Analytics.h"
#include "shell/JSONHelper.h"

namespace settings {
namespace {

constexpr const char* kFileName = "settings.json";

// The web service of a build that names none: the local service `./glim serve` runs.
constexpr const char* kDefaultServiceUrl = "http://127.0.0.1:8080/commonserver/service/";

struct Values {
    std::string analyticsKey = Analytics::kDefaultAppKey;
    std::string serviceUrl = kDefaultServiceUrl;
    // Shared with the service's operator; no build carries one of its own.
    std::string serviceKey;
    std::string shareLink = "https://play.google.com/store/apps/details?id=com.game.glim";
    std::string sharePictureLink = "http://127.0.0.1:8080/img/glim_glim.jpg";
    std::string shareStatistics = "on";
};

bool isOnOff(const std::string& value) { return value == "on" || value == "off"; }

bool isAnalyticsKey(const std::string& key) {
    if (key.size() != 24) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// An http(s) URL of printable characters ending in "/", so that request names can follow it.
bool isServiceUrl(const std::string& url) {
    if (url.size() > 512 || url.empty() || url.back() != '/') return false;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

// A link a feed post carries: an http(s) URL of printable characters.
bool isLink(const std::string& url) {
    if (url.size() > 512 || url.empty()) return false;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

bool isServiceKey(const std::string& key) {
    if (key.size() != 32) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// One member of settings.json: a string, taken only when the check accepts it. A member that is
// absent keeps the default silently; one of the wrong type or refused by the check is logged and
// keeps the default too.
struct Setting {
    const char* key;
    std::string Values::*value;
    bool (*accept)(const std::string&);
    const char* rule;  // what the log line says the value should be
};

// The members in the order they are written.
const Setting kSettings[] = {
    {"analyticsKey", &Values::analyticsKey, isAnalyticsKey, "24 lowercase hexadecimal characters"},
    {"serviceUrl", &Values::serviceUrl, isServiceUrl, "an http:// or https:// URL ending in /"},
    {"serviceKey", &Values::serviceKey, isServiceKey, "32 letters and digits"},
    {"shareLink", &Values::shareLink, isLink, "an http:// or https:// URL"},
    {"sharePictureLink", &Values::sharePictureLink, isLink, "an http:// or https:// URL"},
    {"shareStatistics", &Values::shareStatistics, isOnOff, "on or off"},
};

// $GLIM_SETTINGS names the file when set (`./glim play` hands the game its local service that
// way); otherwise settings.json on the resource path.
std::string settingsText() {
    if (const char* path = std::getenv("GLIM_SETTINGS"); path && *path) {
        return gx::FileUtils::getInstance().getStringFromFile(path);
    }
    return gx::FileUtils::getInstance().getStringFromFile(kFileName);
}

Values read() {
    Values values;
    std::string text = settingsText();
    if (text.empty()) return values;
    rapidjson::Document doc;
    if (!gx::parseJson(text, doc) || !doc.IsObject()) {
        gx::log("settings: %s is not a JSON object; the defaults apply", kFileName);
        return values;
    }
    for (const auto& s : kSettings) {
        const rapidjson::Value* member = JSONHelper::member(doc, s.key);
        if (!member) continue;
        const std::string value = JSONHelper::optString(doc, s.key, std::string());
        if (member->IsString() && s.accept(value)) {
            values.*s.value = value;
        } else {
            gx::log("settings: %s is not %s; the default applies", s.key, s.rule);
        }
    }
    return values;
}

std::optional<Values>& cached() {
    static std::optional<Values> values;
    return values;
}

const Values& current() {
    if (!cached()) cached() = read();
    return *cached();
}

}  // namespace

std::string analyticsKey() { return current().analyticsKey; }
std::string serviceUrl() { return current().serviceUrl; }
std::string serviceKey() { return current().serviceKey; }
std::string shareLink() { return current().shareLink; }
std::string sharePictureLink() { return current().sharePictureLink; }
bool shareStatisticsByDefault() { return current().shareStatistics == "on"; }

std::string toJson() {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    for (const auto& s : kSettings) {
        const std::string& value = current().*s.value;
        w.Key(s.key);
        w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

void reload() { cached().reset(); }

}  // namespace settings
