// Reading and writing sandbox.json, the desktop host's one settings file: defaults first, then
// whatever members the file holds with the right types.
#include "hosts/sandbox/SandboxSettings.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

using rapidjson::Value;

void readString(const Value& root, const char* key, std::string& out) {
    auto it = root.FindMember(key);
    if (it == root.MemberEnd()) return;
    if (it->value.IsString()) {
        out.assign(it->value.GetString(), it->value.GetStringLength());
    } else if (it->value.IsInt64()) {
        out = std::to_string(it->value.GetInt64());
    } else {
        gx::log("sandbox.json: \"%s\" should be a string", key);
    }
}

void readInt64(const Value& root, const char* key, int64_t& out) {
    auto it = root.FindMember(key);
    if (it == root.MemberEnd()) return;
    if (it->value.IsInt64()) {
        out = it->value.GetInt64();
    } else {
        gx::log("sandbox.json: \"%s\" should be an integer", key);
    }
}

void readAnswer(const Value& root, const char* key, const char* succeed, const char* fail,
                SandboxSettings::Answer& out) {
    std::string text;
    readString(root, key, text);
    if (text.empty()) return;
    if (text == succeed) {
        out = SandboxSettings::Answer::Succeed;
    } else if (text == fail) {
        out = SandboxSettings::Answer::Fail;
    } else if (text == "never") {
        out = SandboxSettings::Answer::Never;
    } else {
        gx::log("sandbox.json: \"%s\" should be \"%s\", \"%s\" or \"never\"", key, succeed, fail);
    }
}

bool readPerson(const Value& v, SandboxFriend& out) {
    if (!v.IsObject()) return false;
    readString(v, "id", out.id);
    readString(v, "name", out.name);
    readString(v, "picture", out.picture);
    return true;
}

const char* answerName(SandboxSettings::Answer a, const char* succeed, const char* fail) {
    switch (a) {
        case SandboxSettings::Answer::Succeed: return succeed;
        case SandboxSettings::Answer::Fail: return fail;
        case SandboxSettings::Answer::Never: return "never";
    }
    return succeed;
}

}  // namespace

bool SandboxSettings::apply(const std::string& text) {
    rapidjson::Document doc;
    if (!gx::parseJson<rapidjson::kParseCommentsFlag>(text, doc) || !doc.IsObject()) return false;
    const Value& root = doc;
    readAnswer(doc, "store", "complete", "decline", store);
    readInt64(doc, "storeDelayMs", storeDelayMillis);
    readString(doc, "offerWallReward", offerWallReward);
    readInt64(doc, "offerWallDelayMs", offerWallDelayMillis);
    readAnswer(doc, "login", "succeed", "fail", login);
    readInt64(doc, "loginDelayMs", loginDelayMillis);
    readString(doc, "token", token);
    if (auto it = root.FindMember("player"); it != root.MemberEnd() && !readPerson(it->value, player)) {
        gx::log("sandbox.json: \"player\" should be an object");
    }
    if (auto it = root.FindMember("friends"); it != root.MemberEnd()) {
        if (it->value.IsArray()) {
            friends.clear();
            for (const auto& f : it->value.GetArray()) {
                SandboxFriend person;
                if (readPerson(f, person)) friends.push_back(person);
            }
        } else {
            gx::log("sandbox.json: \"friends\" should be an array");
        }
    }
    if (auto it = root.FindMember("shareResult"); it != root.MemberEnd() && it->value.IsInt()) {
        shareResult = it->value.GetInt();
    }
    readString(doc, "referrer", referrer);
    return true;
}

std::string SandboxSettings::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    auto person = [&w](const SandboxFriend& p) {
        w.StartObject();
        w.Key("id"), w.String(p.id.c_str());
        w.Key("name"), w.String(p.name.c_str());
        w.Key("picture"), w.String(p.picture.c_str());
        w.EndObject();
    };
    w.StartObject();
    w.Key("store"), w.String(answerName(store, "complete", "decline"));
    w.Key("storeDelayMs"), w.Int64(storeDelayMillis);
    w.Key("offerWallReward"), w.String(offerWallReward.c_str());
    w.Key("offerWallDelayMs"), w.Int64(offerWallDelayMillis);
    w.Key("login"), w.String(answerName(login, "succeed", "fail"));
    w.Key("loginDelayMs"), w.Int64(loginDelayMillis);
    w.Key("token"), w.String(token.c_str());
    w.Key("player"), person(player);
    w.Key("friends");
    w.StartArray();
    for (const auto& f : friends) person(f);
    w.EndArray();
    w.Key("shareResult"), w.Int(shareResult);
    w.Key("referrer"), w.String(referrer.c_str());
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

SandboxSettings SandboxSettings::load(const std::string& path) {
    SandboxSettings settings;
    auto& files = gx::FileUtils::getInstance();
    if (!files.isFileExist(path)) {
        files.writeFileAtomically(path, settings.toJson());
        return settings;
    }
    if (!settings.apply(files.getStringFromFile(path))) {
        gx::log("sandbox.json: %s is not a JSON object; the defaults apply", path.c_str());
        return SandboxSettings();
    }
    return settings;
}
