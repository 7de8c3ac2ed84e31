// The deployment settings file: optional, every member optional, a bad member logged and ignored.
#include "shell/DeploymentSettings.h"

#include <optional>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "shell/Analytics.h"

namespace settings {
namespace {

constexpr const char* kFileName = "settings.json";

struct Values {
    std::string analyticsKey = Analytics::kDefaultAppKey;
};

bool isAnalyticsKey(const std::string& key) {
    if (key.size() != 24) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

Values read() {
    Values values;
    std::string text = gx::FileUtils::getInstance().getStringFromFile(kFileName);
    if (text.empty()) return values;
    rapidjson::Document doc;
    if (!gx::parseJson(text, doc) || !doc.IsObject()) {
        gx::log("settings: %s is not a JSON object; the defaults apply", kFileName);
        return values;
    }
    if (auto it = doc.FindMember("analyticsKey"); it != doc.MemberEnd()) {
        if (it->value.IsString() && isAnalyticsKey(it->value.GetString())) {
            values.analyticsKey = it->value.GetString();
        } else {
            gx::log("settings: analyticsKey is not 24 lowercase hexadecimal characters; the default applies");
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

void reload() { cached().reset(); }

}  // namespace settings
