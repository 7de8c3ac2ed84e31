// Reading and writing sandbox.json, the desktop host's one settings file: defaults first, then
// whatever members the file holds with the right types; one table of members drives both.
#include "hosts/sandbox/SandboxSettings.h"

#include <type_traits>
#include <variant>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "shell/JSONHelper.h"

namespace {

using rapidjson::Value;
using J = JSONHelper;
using S = SandboxSettings;

constexpr const char* kFile = "sandbox.json";  // names the file in log lines

// Text members take a string, or a whole number as its decimal text ("offerWallReward": 250).
constexpr J::Text kText = J::Text::StringOrWholeNumber;

// How each kind of member is read, where this file differs from the save record's rules:
// - delays take whole numbers only (800.5 or "soon" is logged and keeps the default);
// - an answer is one of three words; an empty one is ignored silently, any other word is logged;
// - a person is an object whose missing members keep what they held; "friends" replaces the whole
//   list, skipping elements that are not objects;
// - "shareResult" and "storeReports" take a whole int only and ignore any other value silently.
struct Member {
    const char* key;
    std::variant<S::Answer S::*, int64_t S::*, std::string S::*, SandboxFriend S::*,
                 std::vector<SandboxFriend> S::*, int S::*, bool S::*>
        field;
    const char* succeed = nullptr;  // an answer's words for Succeed and Fail ("never" is the third)
    const char* fail = nullptr;
    const char* cancel = nullptr;  // the word for Cancel, where the answer has one
};

// The members in the order they are written.
const Member kMembers[] = {
    {"store", &S::store, "complete", "decline", "cancel"},
    {"storeSheet", &S::storeSheet},
    {"storeOrderIds", &S::storeOrderIds},
    {"storeHoldUntilRestart", &S::storeHoldUntilRestart},
    {"storeDelayMs", &S::storeDelayMillis},
    {"storeReports", &S::storeReports},
    {"offerWallReward", &S::offerWallReward},
    {"offerWallDelayMs", &S::offerWallDelayMillis},
    {"login", &S::login, "succeed", "fail"},
    {"loginDelayMs", &S::loginDelayMillis},
    {"token", &S::token},
    {"player", &S::player},
    {"friends", &S::friends},
    {"shareResult", &S::shareResult},
    {"referrer", &S::referrer},
};

// A person's members, in the order they are written.
const std::pair<const char*, std::string SandboxFriend::*> kPersonMembers[] = {
    {"id", &SandboxFriend::id},
    {"name", &SandboxFriend::name},
    {"picture", &SandboxFriend::picture},
};

void readPerson(const Value& object, SandboxFriend& person) {
    for (const auto& [key, text] : kPersonMembers) {
        person.*text = J::optString(object, key, person.*text, kText, kFile);
    }
}

void readAnswer(const Value& root, const Member& m, S::Answer& out) {
    const std::string text = J::optString(root, m.key, std::string(), kText, kFile);
    if (text.empty()) return;
    if (text == m.succeed) {
        out = S::Answer::Succeed;
    } else if (text == m.fail) {
        out = S::Answer::Fail;
    } else if (text == "never") {
        out = S::Answer::Never;
    } else if (m.cancel && text == m.cancel) {
        out = S::Answer::Cancel;
    } else {
        gx::log("%s: \"%s\" should be \"%s\", \"%s\"%s%s or \"never\"", kFile, m.key, m.succeed, m.fail,
                m.cancel ? ", " : "", m.cancel ? m.cancel : "");
    }
}

// A switch takes true or false only; any other value is logged and keeps the default.
void readSwitch(const Value& root, const char* key, bool& out) {
    const Value* v = J::member(root, key);
    if (!v) return;
    if (v->IsBool()) {
        out = v->GetBool();
    } else {
        gx::log("%s: \"%s\" should be true or false", kFile, key);
    }
}

const char* answerName(S::Answer a, const Member& m) {
    switch (a) {
        case S::Answer::Succeed:
            return m.succeed;
        case S::Answer::Fail:
            return m.fail;
        case S::Answer::Never:
            return "never";
        case S::Answer::Cancel:
            return m.cancel ? m.cancel : "never";
    }
    return m.succeed;
}

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void writeText(Writer& w, const std::string& s) {
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
}

void writePerson(Writer& w, const SandboxFriend& person) {
    w.StartObject();
    for (const auto& [key, text] : kPersonMembers) {
        w.Key(key);
        writeText(w, person.*text);
    }
    w.EndObject();
}

template <class T, class M>
constexpr bool is = std::is_same_v<M, T S::*>;

}  // namespace

bool SandboxSettings::apply(const std::string& text) {
    rapidjson::Document doc;
    if (!gx::parseJson<rapidjson::kParseCommentsFlag>(text, doc) || !doc.IsObject()) return false;
    const Value& root = doc;
    for (const auto& m : kMembers) {
        std::visit(
            [&](auto field) {
                using F = decltype(field);
                auto& value = this->*field;
                if constexpr (is<Answer, F>) readAnswer(root, m, value);
                if constexpr (is<int64_t, F>)
                    value = J::optInt64(root, m.key, value, J::Numbers::WholeOnly, kFile);
                if constexpr (is<std::string, F>) value = J::optString(root, m.key, value, kText, kFile);
                if constexpr (is<int, F>) value = J::optInt(root, m.key, value, J::Numbers::WholeOnly);
                if constexpr (is<bool, F>) readSwitch(root, m.key, value);
                if constexpr (is<SandboxFriend, F>) {
                    if (const Value* person = J::optObject(root, m.key, kFile)) readPerson(*person, value);
                }
                if constexpr (is<std::vector<SandboxFriend>, F>) {
                    if (const Value* list = J::optArray(root, m.key, kFile)) {
                        value.clear();
                        for (const auto& element : list->GetArray()) {
                            if (!element.IsObject()) continue;
                            readPerson(element, value.emplace_back());
                        }
                    }
                }
            },
            m.field);
    }
    return true;
}

std::string SandboxSettings::toJson() const {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    for (const auto& m : kMembers) {
        w.Key(m.key);
        std::visit(
            [&](auto field) {
                using F = decltype(field);
                const auto& value = this->*field;
                if constexpr (is<Answer, F>) w.String(answerName(value, m));
                if constexpr (is<int64_t, F>) w.Int64(value);
                if constexpr (is<std::string, F>) writeText(w, value);
                if constexpr (is<int, F>) w.Int(value);
                if constexpr (is<bool, F>) w.Bool(value);
                if constexpr (is<SandboxFriend, F>) writePerson(w, value);
                if constexpr (is<std::vector<SandboxFriend>, F>) {
                    w.StartArray();
                    for (const auto& person : value) writePerson(w, person);
                    w.EndArray();
                }
            },
            m.field);
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

std::string SandboxSettings::pictureLink(const std::string& picture, const std::string& serviceUrl) {
    if (picture.empty() || picture.rfind("http://", 0) == 0 || picture.rfind("https://", 0) == 0)
        return picture;
    size_t start = 0;
    while (start < picture.size() && picture[start] == '/') ++start;
    return serviceUrl + picture.substr(start);
}

SandboxSettings SandboxSettings::load(const std::string& path, const SandboxSettings& defaults) {
    SandboxSettings settings = defaults;
    auto& files = gx::FileUtils::getInstance();
    if (!files.isFileExist(path)) {
        files.writeFileAtomically(path, settings.toJson());
        return settings;
    }
    if (!settings.apply(files.getStringFromFile(path))) {
        gx::log("sandbox.json: %s is not a JSON object; the defaults apply", path.c_str());
        return defaults;
    }
    return settings;
}

SandboxSettings SandboxSettings::load(const std::string& path) { return load(path, SandboxSettings()); }

SandboxSettings SandboxSettings::scripted() {
    SandboxSettings settings;
    settings.storeSheet = false;
    return settings;
}
