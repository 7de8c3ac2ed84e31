// Reading, writing and catching up the save record ("gamedata.json" in the writable folder).
// The document's member order and compact form are what older saves and the cloud copy expect.
#include "progress/GameDataSaver.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/event/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "progress/Json.h"
#include "shell/host/HostCalls.h"

namespace {

std::unique_ptr<GameDataSaver>& instanceSlot() {
    static std::unique_ptr<GameDataSaver> instance;
    return instance;
}

int64_t clampToInt64(double d) {
    if (!(d == d)) return 0;  // NaN
    if (d >= 9.2233720368547748e18) return INT64_MAX;
    if (d <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<int64_t>(d);
}

int64_t numberAsInt64(const rapidjson::Value& v) {
    if (v.IsInt64()) return v.GetInt64();
    if (v.IsUint64()) return INT64_MAX;  // only values above INT64_MAX are left here
    return clampToInt64(v.GetDouble());
}

int clampToInt(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

int saturatingAdd(int a, int64_t b) { return clampToInt(static_cast<int64_t>(a) + clampToInt(b)); }

int64_t saturatingSub(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? INT64_MAX : INT64_MIN;
    return r;
}

// Member readers: a member that is absent leaves the field alone. A number of the wrong kind
// cannot crash the reader: a non-number where a number belongs keeps the field and is logged.
void readInt(const rapidjson::Value& root, const char* key, int& field) {
    auto it = root.FindMember(key);
    if (it == root.MemberEnd()) return;
    if (!it->value.IsNumber()) {
        gx::log("gamedata: \"%s\" is not a number; kept %d", key, field);
        return;
    }
    field = clampToInt(numberAsInt64(it->value));
}

void readInt64(const rapidjson::Value& root, const char* key, int64_t& field) {
    auto it = root.FindMember(key);
    if (it == root.MemberEnd()) return;
    if (!it->value.IsNumber()) {
        gx::log("gamedata: \"%s\" is not a number; kept %lld", key, static_cast<long long>(field));
        return;
    }
    field = numberAsInt64(it->value);
}

// Only the literal true reads as true; any other value (1 included) reads as false.
void readBool(const rapidjson::Value& root, const char* key, bool& field) {
    auto it = root.FindMember(key);
    if (it == root.MemberEnd()) return;
    field = it->value.IsTrue();
}

// Returns true when the member was present and a string.
bool readString(const rapidjson::Value& root, const char* key, std::string& field) {
    auto it = root.FindMember(key);
    if (it == root.MemberEnd()) return false;
    if (!it->value.IsString()) {
        gx::log("gamedata: \"%s\" is not a string; kept", key);
        return false;
    }
    field.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

// The online services' copy of the social identity. They arrive with the online services; until
// then the record's own fields are the only copy.
void identityLoaded(const char* /*key*/, const std::string& /*value*/) {}

}  // namespace

GameDataSaver* GameDataSaver::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new GameDataSaver());
    return slot.get();
}

void GameDataSaver::resetInstance() { instanceSlot().reset(); }

std::string GameDataSaver::filePath() { return gx::FileUtils::getInstance().getWritablePath() + kFileName; }

void GameDataSaver::init() {
    static const struct {
        const char* id;
        int amount;
        double price;
    } kProducts[] = {
        {"coconut1", 200, 1.99},  {"coconut2", 550, 4.99},   {"coconut3", 1200, 9.99},
        {"coconut4", 2600, 19.99}, {"coconut5", 4200, 29.99}, {"fivemoves", 5, 0.99},
    };
    for (const auto& p : kProducts) productAmounts.emplace(p.id, p.amount);
    for (const auto& p : kProducts) productPrices.emplace(p.id, static_cast<float>(p.price));
    for (int id = 1; id <= 30; ++id) achievements.push_back(std::make_shared<Achievement>(id, false, false));
    guideprogress.insert(guideprogress.end(), 12, false);
    loadData();
    // The online services (request clients, the cloud copy, the remote switches) start here once
    // they exist.
}

std::string GameDataSaver::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    auto str = [&w](const std::string& s) { w.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); };
    w.StartObject();
    w.Key("curLives"), w.Int(curLives);
    w.Key("curYezi"), w.Int(curYezi);
    w.Key("curHammer"), w.Int(curHammer);
    w.Key("curBigMouth"), w.Int(curBigMouth);
    w.Key("curMagicStick"), w.Int(curMagicStick);
    w.Key("curBomb"), w.Int(curBomb);
    w.Key("displayTime"), w.Int64(displayTime);
    w.Key("recordTime"), w.Int64(recordTime);
    w.Key("voiceBtn"), w.Bool(voiceBtn);
    w.Key("musicBtn"), w.Bool(musicBtn);
    w.Key("notificationBtn"), w.Bool(notificationBtn);
    w.Key("vibrationBtn"), w.Bool(vibrationBtn);
    w.Key("facebookId"), str(facebookId);
    w.Key("facebookName"), str(facebookName);
    w.Key("facebookPicPath"), str(facebookPicPath);
    w.Key("totalCircles"), w.Int(totalCircles);
    w.Key("totalBombs"), w.Int(totalBombs);
    w.Key("totalStars"), w.Int(totalStars);
    w.Key("totalFishes"), w.Int(totalFishes);
    w.Key("totalIces"), w.Int(totalIces);
    w.Key("totalHammers"), w.Int(totalHammers);
    w.Key("totalScissors"), w.Int(totalScissors);
    w.Key("totalMagic"), w.Int(totalMagic);
    w.Key("totalToolbombs"), w.Int(totalToolbombs);
    w.Key("dailyCount"), w.Int(dailyCount);
    w.Key("lastLoginTime"), w.Int64(lastLoginTime);
    w.Key("hasDailyReward"), w.Bool(hasDailyReward);
    w.Key("hasRated"), w.Bool(hasRated);
    w.Key("hasPurchased"), w.Bool(hasPurchased);
    w.Key("achievements");
    w.StartArray();
    int position = 0;
    for (const auto& a : achievements) {
        w.StartObject();
        // The position in the list, not the record's own id: that is what older saves hold.
        w.Key("id"), w.Int(++position);
        w.Key("achieve"), w.Bool(a && a->getAchieve());
        w.Key("reward"), w.Bool(a && a->getReward());
        w.EndObject();
    }
    w.EndArray();
    w.Key("guideprogress");
    w.StartArray();
    for (bool flag : guideprogress) w.Bool(flag);
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void GameDataSaver::saveData() {
    recordTime = gx::WallClock::get().nowSeconds();
    // The online services' copy of the social identity is copied back here once they exist.
    std::string text = toJson();
    gx::log("saveData: %s", text.c_str());
    std::string encoded = Secure::encodeJni(text);
    if (encoded.empty()) {
        // Writing the encoder's empty answer would wipe the previous save.
        gx::log("saveData: the host could not encode the record; the previous save is kept");
        return;
    }
    gx::FileUtils::getInstance().writeFileAtomically(filePath(), encoded);
}

void GameDataSaver::loadData() {
    std::string raw = gx::FileUtils::getInstance().getStringFromFile(filePath());
    if (raw.empty()) {
        // First start (or the file was removed): nothing to read, the defaults stay.
        gx::log("loadData: %s is missing or empty; the defaults stay", kFileName);
        return;
    }
    std::string text = Secure::decodeJni(raw);
    if (text.empty()) gx::log("loadData: %s cannot be decoded; the record is kept", kFileName);
    gx::log("loadData: %s", text.c_str());
    if (!applyJson(text)) return;
    updateData();
}

bool GameDataSaver::applyJson(const std::string& text) {
    rapidjson::Document doc;
    const bool parsed = gx::parseJson(text, doc);
    if (!parsed) gx::log("GetParseError: %s", rapidjson::GetParseError_En(doc.GetParseError()));
    if (!parsed || !doc.IsObject()) return false;
    const rapidjson::Value& root = doc;

    readInt(root, "curLives", curLives);
    readInt(root, "curYezi", curYezi);
    readInt64(root, "displayTime", displayTime);
    readInt64(root, "recordTime", recordTime);
    readBool(root, "voiceBtn", voiceBtn);
    readBool(root, "musicBtn", musicBtn);
    readBool(root, "notificationBtn", notificationBtn);
    readBool(root, "vibrationBtn", vibrationBtn);
    const std::pair<const char*, std::string*> identity[] = {
        {"facebookId", &facebookId}, {"facebookName", &facebookName}, {"facebookPicPath", &facebookPicPath}};
    for (const auto& [key, field] : identity) {
        if (readString(root, key, *field) && !field->empty()) identityLoaded(key, *field);
    }
    readInt(root, "curHammer", curHammer);
    readInt(root, "curBigMouth", curBigMouth);
    readInt(root, "curMagicStick", curMagicStick);
    readInt(root, "curBomb", curBomb);
    readInt(root, "totalCircles", totalCircles);
    readInt(root, "totalBombs", totalBombs);
    readInt(root, "totalStars", totalStars);
    readInt(root, "totalFishes", totalFishes);
    readInt(root, "totalIces", totalIces);
    readInt(root, "totalHammers", totalHammers);
    readInt(root, "totalScissors", totalScissors);
    readInt(root, "totalMagic", totalMagic);
    readInt(root, "totalToolbombs", totalToolbombs);
    readInt(root, "dailyCount", dailyCount);
    readInt64(root, "lastLoginTime", lastLoginTime);
    readBool(root, "hasDailyReward", hasDailyReward);
    readBool(root, "hasRated", hasRated);
    readBool(root, "hasPurchased", hasPurchased);

    // The list is rebuilt from the document even when it holds no "achievements".
    achievements.clear();
    auto list = root.FindMember("achievements");
    if (list != root.MemberEnd() && list->value.IsArray()) {
        for (const auto& e : list->value.GetArray()) {
            if (!e.IsObject()) continue;
            auto id = e.FindMember("id"), achieve = e.FindMember("achieve"), reward = e.FindMember("reward");
            if (id == e.MemberEnd() || achieve == e.MemberEnd() || reward == e.MemberEnd()) continue;
            if (!id->value.IsNumber()) {
                gx::log("gamedata: an achievement id is not a number; entry skipped");
                continue;
            }
            achievements.push_back(std::make_shared<Achievement>(clampToInt(numberAsInt64(id->value)),
                                                                 achieve->value.IsTrue(), reward->value.IsTrue()));
        }
    }

    auto guide = root.FindMember("guideprogress");
    if (guide != root.MemberEnd() && guide->value.IsArray()) {
        size_t i = 0;
        for (const auto& e : guide->value.GetArray()) {
            if (e.IsBool()) {
                if (i < guideprogress.size()) {
                    guideprogress[i] = e.GetBool();
                } else {
                    guideprogress.push_back(e.GetBool());
                }
            }
            ++i;
        }
    }
    return true;
}

void GameDataSaver::updateData() {
    if (curLives >= kMaxLives) return;
    // The whole 64-bit second: cutting recordTime to 32 bits would misread every save after 2038.
    int64_t elapsed = saturatingSub(gx::WallClock::get().nowSeconds(), recordTime);
    if (elapsed < 0) return;  // the clock was set back: change nothing
    if (elapsed <= displayTime) {
        displayTime -= elapsed;
        return;
    }
    curLives += 1;
    int64_t rest = saturatingSub(elapsed, displayTime);
    // One more life for every further full period: the remainder r leaves 1800 - r on the timer
    // once the loop "if r <= 1800 stop, else add a life and take 1800 off r" ends.
    int64_t missing = int64_t{kMaxLives} - curLives;
    int64_t moreLives = rest <= kLifeSeconds ? 0 : (rest - 1) / kLifeSeconds;
    if (missing > 0 && moreLives < missing) {
        curLives += static_cast<int>(moreLives);
        displayTime = kLifeSeconds - (rest - moreLives * kLifeSeconds);
        saveData();
        return;
    }
    curLives = kMaxLives;
    displayTime = kLifeSeconds;
}

void GameDataSaver::uploadData() {
    // Sends the cloud copy while a social identity is known, once the online services exist.
}

void GameDataSaver::verifyPurchase(const std::string& productId) {
    gx::log("verifyPurchase: %s", productId.c_str());
    hasPurchased = true;
    auto amount = productAmounts.find(productId);
    if (amount == productAmounts.end()) return;
    if (productId == "fivemoves") {
        gx::NotificationCenter::getInstance().postNotification("buyMovesScucess");
        saveData();
        uploadData();
        return;
    }
    curYezi = saturatingAdd(curYezi, amount->second);
    saveData();
    uploadData();
    gx::NotificationCenter::getInstance().postNotification("onUserDataDownload");
}

void GameDataSaver::getFreeCrystal(const std::string& reward) {
    gx::log("getFreeCrystal: %s", reward.c_str());
    if (reward.empty()) return;
    // Read as a decimal integer the way the host writes it; text without digits is worth 0.
    long long amount = std::strtoll(reward.c_str(), nullptr, 10);
    curYezi = saturatingAdd(curYezi, amount);
    saveData();
    uploadData();
    gx::NotificationCenter::getInstance().postNotification("onUserDataDownload");
}
