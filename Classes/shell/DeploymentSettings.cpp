// The deployment settings file: optional, every member optional, a bad member logged and ignored;
// one table of members drives reading and writing.
#include "shell/DeploymentSettings.h"

#include <optional>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "shell/JSONHelper.h"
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
};

Values read() {
    Values values;
    std::string text = gx::FileUtils::getInstance().getStringFromFile(kFileName);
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
