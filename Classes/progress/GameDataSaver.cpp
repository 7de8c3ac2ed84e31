// Reading, writing and catching up the save record ("gamedata.json" in the writable folder).
// The document's member order and compact form are what older saves and the cloud copy expect.
#include "progress/GameDataSaver.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <variant>

#include "engine/base/Clock.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/event/NotificationCenter.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "progress/DailyBonus.h"
#include "progress/LivesTimer.h"
#include "progress/SaveConsistency.h"
#include "progress/SaveFiles.h"
#include "shell/Analytics.h"
#include "shell/DeploymentSettings.h"
#include "shell/JSONHelper.h"
#include "shell/host/HostCalls.h"

namespace {

std::unique_ptr<GameDataSaver>& instanceSlot() {
    static std::unique_ptr<GameDataSaver> instance;
    return instance;
}

int clampToInt(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

int saturatingAdd(int a, int64_t b) { return clampToInt(static_cast<int64_t>(a) + clampToInt(b)); }

constexpr const char* kDocument = "gamedata";  // names the save document in log lines

// One member of a JSON object held by a record of type R, through the record's accessor pair.
template <class R, class T>
struct Accessors {
    T (R::*get)() const;
    void (R::*set)(T);
};

template <class R>
struct Field {
    const char* key;
    std::variant<Accessors<R, int>, Accessors<R, int64_t>, Accessors<R, bool>, Accessors<R, std::string>>
        access;
    // A social identity member: a non-empty value read from the file also goes to the online services.
    bool identity = false;
};

using SaveField = Field<GameDataSaver>;
using G = GameDataSaver;

// The save document's members in the order they are written. Reading takes the same table: an
// absent member leaves its field; integers take a number's integer part (clamped), any other value
// is logged and ignored; true/false members are true only for the literal true; text must be a string.
const SaveField kSaveFields[] = {
    {"curLives", Accessors<G, int>{&G::getCurLives, &G::setCurLives}},
    {"curYezi", Accessors<G, int>{&G::getCurYezi, &G::setCurYezi}},
    {"curHammer", Accessors<G, int>{&G::getCurHammer, &G::setCurHammer}},
    {"curBigMouth", Accessors<G, int>{&G::getCurBigMouth, &G::setCurBigMouth}},
    {"curMagicStick", Accessors<G, int>{&G::getCurMagicStick, &G::setCurMagicStick}},
    {"curBomb", Accessors<G, int>{&G::getCurBomb, &G::setCurBomb}},
    {"displayTime", Accessors<G, int64_t>{&G::getDisplayTime, &G::setDisplayTime}},
    {"recordTime", Accessors<G, int64_t>{&G::getRecordTime, &G::setRecordTime}},
    {"voiceBtn", Accessors<G, bool>{&G::getVoiceBtn, &G::setVoiceBtn}},
    {"musicBtn", Accessors<G, bool>{&G::getMusicBtn, &G::setMusicBtn}},
    {"notificationBtn", Accessors<G, bool>{&G::getNotificationBtn, &G::setNotificationBtn}},
    {"vibrationBtn", Accessors<G, bool>{&G::getVibrationBtn, &G::setVibrationBtn}},
    {"facebookId", Accessors<G, std::string>{&G::getFacebookId, &G::setFacebookId}, true},
    {"facebookName", Accessors<G, std::string>{&G::getFacebookName, &G::setFacebookName}, true},
    {"facebookPicPath", Accessors<G, std::string>{&G::getFacebookPicPath, &G::setFacebookPicPath}, true},
    {"totalCircles", Accessors<G, int>{&G::getTotalCircles, &G::setTotalCircles}},
    {"totalBombs", Accessors<G, int>{&G::getTotalBombs, &G::setTotalBombs}},
    {"totalStars", Accessors<G, int>{&G::getTotalStars, &G::setTotalStars}},
    {"totalFishes", Accessors<G, int>{&G::getTotalFishes, &G::setTotalFishes}},
    {"totalIces", Accessors<G, int>{&G::getTotalIces, &G::setTotalIces}},
    {"totalHammers", Accessors<G, int>{&G::getTotalHammers, &G::setTotalHammers}},
    {"totalScissors", Accessors<G, int>{&G::getTotalScissors, &G::setTotalScissors}},
    {"totalMagic", Accessors<G, int>{&G::getTotalMaigic, &G::setTotalMaigic}},
    {"totalToolbombs", Accessors<G, int>{&G::getTotalToolbombs, &G::setTotalToolbombs}},
    {"dailyCount", Accessors<G, int>{&G::getDailyCount, &G::setDailyCount}},
    {"lastLoginTime", Accessors<G, int64_t>{&G::getLastLoginTime, &G::setLastLoginTime}},
    {"hasDailyReward", Accessors<G, bool>{&G::getHasDailyReward, &G::setHasDailyReward}},
    {"hasRated", Accessors<G, bool>{&G::getHasRated, &G::setHasRated}},
    {"hasPurchased", Accessors<G, bool>{&G::getHasPurchased, &G::setHasPurchased}},
};
// Then "achievements" (one object per entry, members below), "guideprogress" (true/false each) and,
// only while the mode is on, "colorBlind".
constexpr const char* kColorBlindKey = "colorBlind";
// Written only when it differs from the build's default, so that a player who never touched the
// switch follows the default of the build they play.
constexpr const char* kShareStatisticsKey = "shareStatistics";
// The service's clock at the last save that knew it (the lives timer's bound); written only once known.
constexpr const char* kLivesServiceTimeKey = "livesServiceTime";
// Then the ledger of leaves and tools, only once the record has a change booked in it: a record
// without it reads as one written before the ledger.
constexpr const char* kLedgerKey = "ledger";

// Each entry of "achievements". "id" is written as the entry's position counted from 1 (what older
// saves hold), not the record's own id; it is read into the record's id. An entry is taken only
// when it holds all three members and its id is a number.
const Field<Achievement> kAchievementFields[] = {
    {"id", Accessors<Achievement, int>{&Achievement::getId, &Achievement::setId}},
    {"achieve", Accessors<Achievement, bool>{&Achievement::getAchieve, &Achievement::setAchieve}},
    {"reward", Accessors<Achievement, bool>{&Achievement::getReward, &Achievement::setReward}},
};

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

template <class R, size_t N>
void writeFields(Writer& w, const R& record, const Field<R> (&table)[N]) {
    for (const auto& f : table) {
        w.Key(f.key);
        std::visit(
            [&](const auto& a) {
                const auto value = (record.*a.get)();
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, int>) w.Int(value);
                if constexpr (std::is_same_v<T, int64_t>) w.Int64(value);
                if constexpr (std::is_same_v<T, bool>) w.Bool(value);
                if constexpr (std::is_same_v<T, std::string>)
                    w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
            },
            f.access);
    }
}

// Reads every member of the table that `object` holds into `record`; `file` names the document in
// the log line of a member of the wrong type (null: silent).
template <class R, size_t N>
void readFields(const rapidjson::Value& object, R& record, const Field<R> (&table)[N], const char* file) {
    using J = JSONHelper;
    for (const auto& f : table) {
        std::visit(
            [&](const auto& a) {
                auto value = (record.*a.get)();
                using T = decltype(value);
                if constexpr (std::is_same_v<T, int>)
                    value = J::optInt(object, f.key, value, J::Numbers::Truncated, file);
                if constexpr (std::is_same_v<T, int64_t>)
                    value = J::optInt64(object, f.key, value, J::Numbers::Truncated, file);
                if constexpr (std::is_same_v<T, bool>) value = J::optBool(object, f.key, value);
                if constexpr (std::is_same_v<T, std::string>)
                    value = J::optString(object, f.key, std::move(value), J::Text::StringOnly, file);
                (record.*a.set)(std::move(value));
            },
            f.access);
    }
}

// An achievement entry is whole when it holds every member and each integer member is a number.
bool isWholeEntry(const rapidjson::Value& e) {
    if (!e.IsObject()) return false;
    for (const auto& f : kAchievementFields) {
        const rapidjson::Value* v = JSONHelper::member(e, f.key);
        if (!v) return false;
        if (std::holds_alternative<Accessors<Achievement, int>>(f.access) && !v->IsNumber()) {
            gx::log("%s: an achievement's \"%s\" is not a number; entry skipped", kDocument, f.key);
            return false;
        }
    }
    return true;
}

GameDataSaver::OnlineHooks& onlineHooks() {
    static GameDataSaver::OnlineHooks hooks;
    return hooks;
}

// A non-empty identity member read from the file goes to the online services' copy.
void identityLoaded(const char* key, const std::string& value) {
    if (onlineHooks().identityLoaded) onlineHooks().identityLoaded(key, value);
}

constexpr const char* kSwitchesTag = "download time";

// A member the record reads has the JSON type the game writes for it: a document where one does
// not (a number as text, a list as a number) was not written by this game and is not trusted.
bool hasItsType(const rapidjson::Value& v, const Accessors<G, bool>&) { return v.IsBool(); }
bool hasItsType(const rapidjson::Value& v, const Accessors<G, std::string>&) { return v.IsString(); }
bool hasItsType(const rapidjson::Value& v, const Accessors<G, int>&) { return v.IsNumber(); }
bool hasItsType(const rapidjson::Value& v, const Accessors<G, int64_t>&) { return v.IsNumber(); }

// The whole document, or the member that gives it away.
bool isWholeDocument(const std::string& text) {
    rapidjson::Document doc;
    if (!gx::parseJson(text, doc) || !doc.IsObject()) return false;
    for (const auto& f : kSaveFields) {
        const rapidjson::Value* v = JSONHelper::member(doc, f.key);
        if (v && !std::visit([&](const auto& a) { return hasItsType(*v, a); }, f.access)) {
            gx::log("%s: \"%s\" is not of the type the game writes", GameDataSaver::kFileName, f.key);
            return false;
        }
    }
    for (const char* list : {"achievements", "guideprogress"}) {
        const rapidjson::Value* v = JSONHelper::member(doc, list);
        if (v && !v->IsArray()) {
            gx::log("%s: \"%s\" is not a list", GameDataSaver::kFileName, list);
            return false;
        }
    }
    const rapidjson::Value* blind = JSONHelper::member(doc, kColorBlindKey);
    return !blind || blind->IsBool();
}

savefiles::SaveFile& recordFile() {
    static savefiles::SaveFile file(GameDataSaver::kFileName, isWholeDocument);
    return file;
}

}  // namespace

GameDataSaver* GameDataSaver::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new GameDataSaver());
    return slot.get();
}

void GameDataSaver::resetInstance() {
    gx::HttpClient::getInstance().cancelAll(instanceSlot().get());
    instanceSlot().reset();
    recordFile().forget();
}

void GameDataSaver::setOnlineHooks(OnlineHooks hooks) { onlineHooks() = std::move(hooks); }

std::string GameDataSaver::filePath() { return gx::FileUtils::getInstance().getWritablePath() + kFileName; }

void GameDataSaver::init() {
    static const struct {
        const char* id;
        int amount;
        double price;
    } kProducts[] = {
        {"coconut1", 200, 1.99},   {"coconut2", 550, 4.99},   {"coconut3", 1200, 9.99},
        {"coconut4", 2600, 19.99}, {"coconut5", 4200, 29.99}, {"fivemoves", 5, 0.99},
    };
    for (const auto& p : kProducts) productAmounts.emplace(p.id, p.amount);
    for (const auto& p : kProducts) productPrices.emplace(p.id, static_cast<float>(p.price));
    for (int id = 1; id <= 30; ++id) achievements.push_back(std::make_shared<Achievement>(id, false, false));
    guideprogress.insert(guideprogress.end(), 12, false);
    setShareStatistics(settings::shareStatisticsByDefault());
    loadData();
    // Step 5, the online services (the request clients, the cloud copy, the switch document), is
    // started by the service list right after the save record, which the online services never see.
}

void GameDataSaver::setShareStatistics(bool value) {
    shareStatistics = value;
    Analytics::setSharing(value);
}

std::string GameDataSaver::toJson() const {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    writeFields(w, *this, kSaveFields);
    w.Key("achievements");
    w.StartArray();
    int position = 0;
    for (const auto& a : achievements) {
        const Achievement entry(++position, a && a->getAchieve(), a && a->getReward());
        w.StartObject();
        writeFields(w, entry, kAchievementFields);
        w.EndObject();
    }
    w.EndArray();
    w.Key("guideprogress");
    w.StartArray();
    for (bool flag : guideprogress) w.Bool(flag);
    w.EndArray();
    if (colorBlind) {
        w.Key(kColorBlindKey);
        w.Bool(true);
    }
    if (livesServiceTime > 0) {
        w.Key(kLivesServiceTimeKey);
        w.Int64(livesServiceTime);
    }
    purchaseJournal.write(w);
    if (ledger.hasOwnHistory()) {
        w.Key(kLedgerKey);
        const std::string text = ledger.toText(true);
        w.RawValue(text.data(), text.size(), rapidjson::kObjectType);
    }
    if (shareStatistics != settings::shareStatisticsByDefault()) {
        w.Key(kShareStatisticsKey);
        w.Bool(shareStatistics);
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void GameDataSaver::saveData() {
    ++saveCount;
    writeRecord();
}

void GameDataSaver::saveDataWithCopy() {
    saveData();
    if (!lastSaveWritten) return;
    writeRecord();
    lastSaveWritten = true;
}

void GameDataSaver::writeRecord() {
    recordTime = gx::WallClock::get().nowSeconds();
    if (const int64_t service = LivesTimer::serviceNow(*this)) livesServiceTime = service;
    ledger.catchUp(ownCounts());
    if (onlineHooks().identity) onlineHooks().identity(facebookId, facebookName, facebookPicPath);
    std::string text = toJson();
    if (gx::isLogVerbose()) gx::log("saveData: %s", text.c_str());
    lastSaveWritten = recordFile().save(text);
    if (lastSaveWritten) {
        gx::log("saveData: %s saved (lives %d, leaves %d, %zu bytes)", kFileName, curLives, curYezi,
                text.size());
    }
}

void GameDataSaver::loadData() {
    const savefiles::Loaded loaded = recordFile().load();
    if (loaded.origin == savefiles::Origin::File || loaded.origin == savefiles::Origin::LastGood) {
        if (gx::isLogVerbose()) gx::log("loadData: %s", loaded.text.c_str());
        if (applyJson(loaded.text)) updateData();
    } else if (loaded.origin == savefiles::Origin::Missing) {
        // First start (or the file was removed): nothing to read, the defaults stay.
        gx::log("loadData: %s is missing or empty; the defaults stay", kFileName);
    } else if (loaded.origin == savefiles::Origin::Unreadable && !loadedOnce) {
        // Neither the file nor its copy could be read: what the store answers now for the lost
        // journal's requests is still the player's.
        purchaseJournal.setLost(true);
    }
    loadedOnce = true;
    // Whatever the record came from, it never shows fewer stars than the levels hold.
    saveconsistency::keepTotalsWithProgress(*this);
}

bool GameDataSaver::applyJson(const std::string& text) {
    rapidjson::Document doc;
    const bool parsed = gx::parseJson(text, doc);
    if (!parsed) gx::log("GetParseError: %s", rapidjson::GetParseError_En(doc.GetParseError()));
    if (!parsed || !doc.IsObject()) return false;
    const rapidjson::Value& root = doc;

    readFields(root, *this, kSaveFields, kDocument);
    for (const auto& f : kSaveFields) {
        const rapidjson::Value* v = f.identity ? JSONHelper::member(root, f.key) : nullptr;
        if (v && v->IsString() && v->GetStringLength() > 0) {
            identityLoaded(f.key, std::string(v->GetString(), v->GetStringLength()));
        }
    }

    // The list is rebuilt from the document even when it holds no "achievements".
    achievements.clear();
    if (const rapidjson::Value* list = JSONHelper::optArray(root, "achievements", kDocument)) {
        for (const auto& e : list->GetArray()) {
            if (!isWholeEntry(e)) continue;
            auto entry = std::make_shared<Achievement>();
            readFields(e, *entry, kAchievementFields, nullptr);
            achievements.push_back(std::move(entry));
        }
    }
    // The rules, the list's cells and the badges index every entry: a file that lacks some (or
    // all) gets the missing ones back, not earned; each entry's id is its position.
    if (achievements.size() > 30) achievements.resize(30);
    while (achievements.size() < 30) achievements.push_back(std::make_shared<Achievement>(0, false, false));
    for (size_t i = 0; i < achievements.size(); ++i) achievements[i]->setId(static_cast<int>(i) + 1);

    // Flags overwrite the list in place and extend it; an element that is not true/false is
    // skipped, though its position still counts.
    if (const rapidjson::Value* guide = JSONHelper::optArray(root, "guideprogress", kDocument)) {
        size_t i = 0;
        for (const auto& e : guide->GetArray()) {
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
    colorBlind = JSONHelper::optBool(root, kColorBlindKey, colorBlind);
    setShareStatistics(JSONHelper::optBool(root, kShareStatisticsKey, shareStatistics));
    if (const rapidjson::Value* stamp = JSONHelper::member(root, kLivesServiceTimeKey)) {
        if (stamp->IsInt64() && stamp->GetInt64() >= 0) {
            livesServiceTime = stamp->GetInt64();
        } else {
            gx::log("loadData: \"%s\" is not a whole number of seconds; ignored", kLivesServiceTimeKey);
        }
    }
    purchaseJournal.read(root);
    const rapidjson::Value* booked = JSONHelper::member(root, kLedgerKey);
    if (!booked || !ledger.read(*booked, kDocument)) ledger = LeafLedger::fromLegacy(ownCounts());
    return true;
}

LeafCounts GameDataSaver::ownCounts() const {
    return LeafCounts{curYezi, curHammer, curBigMouth, curMagicStick, curBomb};
}

const LeafLedger& GameDataSaver::currentLedger() {
    LeafLedger caughtUp = ledger;
    if (caughtUp.catchUp(ownCounts())) saveData();
    return ledger;
}

void GameDataSaver::updateData() { LivesTimer::makeUpTimeAway(*this); }

void GameDataSaver::uploadData() {
    if (onlineHooks().upload) onlineHooks().upload();
}

void GameDataSaver::requestSwitches(const std::string& baseUrl) {
    gx::HttpRequest request;
    request.method = gx::HttpMethod::Get;
    request.url = baseUrl + "p.php?game=com.game.glim";
    request.tag = kSwitchesTag;
    gx::HttpClient::getInstance().send(
        std::move(request),
        [](const gx::HttpResponse& response) { GameDataSaver::getInstance()->onHttpRequestRpt(response); },
        this);
}

void GameDataSaver::onHttpRequestRpt(const gx::HttpResponse& response) {
    if (!response.completed) return;
    rapidjson::Document doc;
    if (!gx::parseJson(response.body, doc) || !doc.IsObject()) {
        gx::log("switches: the answer is no JSON object; the defaults stay");
        return;
    }
    // Each member only with its own type; the clock as the whole 64-bit number it is.
    if (const rapidjson::Value* time = JSONHelper::member(doc, "currenttime")) {
        if (time->IsInt64() && time->GetInt64() >= 0) {
            serviceTime = time->GetInt64();
            LivesTimer::serviceClockArrived(*this);
        } else {
            gx::log("switches: \"currenttime\" is not a whole number of seconds; ignored");
        }
    }
    if (const rapidjson::Value* rate = JSONHelper::member(doc, "showrate")) {
        if (rate->IsBool()) {
            needToPopRate = rate->GetBool();
        } else {
            gx::log("switches: \"showrate\" is not true or false; ignored");
        }
    }
    if (const rapidjson::Value* ad = JSONHelper::member(doc, "showad")) {
        if (ad->IsInt() && ad->GetInt() >= 0) {
            adStartLevel = ad->GetInt();
        } else {
            gx::log("switches: \"showad\" is not a level number; ignored");
        }
    }
    // The daily present counts service days only: a document without a usable clock moves nothing.
    const rapidjson::Value* time = JSONHelper::member(doc, "currenttime");
    if (time && time->IsInt64() && time->GetInt64() >= 0) {
        const int64_t before = lastLoginTime;
        dailybonus::advance(*this, time->GetInt64());
        // Written only when the day moved, and not counted as a change of the record: the cloud
        // merge at start-up must not mistake the service's clock for new local progress.
        if (lastLoginTime != before) writeRecord();
    }
}

void GameDataSaver::verifyPurchase(const std::string& productId) {
    gx::log("verifyPurchase: %s", productId.c_str());
    // Whoever has paid once never sees ads again: the flag must reach the file at once.
    const bool firstPurchase = !hasPurchased;
    hasPurchased = true;
    auto amount = productAmounts.find(productId);
    if (amount == productAmounts.end()) {
        // A product this version does not sell (an older version's, or a store's mistake): no
        // amount to credit, yet its request is settled and must stay so on disk.
        gx::log("verifyPurchase: %s is no product of this game; nothing credited", productId.c_str());
        saveDataWithCopy();
        if (firstPurchase) uploadData();
        return;
    }
    if (productId == "fivemoves") {
        gx::NotificationCenter::getInstance().postNotification("buyMovesScucess");
        saveDataWithCopy();
        uploadData();
        Analytics::pay(0.99, 1, "5", 1, 0.99);
        return;
    }
    setCurYezi(saturatingAdd(getCurYezi(), amount->second));
    saveDataWithCopy();
    uploadData();
    auto price = productPrices.find(productId);
    if (price != productPrices.end()) Analytics::pay(price->second, 1, amount->second);
    gx::NotificationCenter::getInstance().postNotification("onUserDataDownload");
}

void GameDataSaver::getFreeCrystal(const std::string& reward) {
    gx::log("getFreeCrystal: %s", reward.c_str());
    if (reward.empty()) return;
    // Read as a decimal integer the way the host writes it; text without digits is worth 0. A
    // reward can only add: a negative amount, or one past what the count can hold, is refused.
    errno = 0;
    long long amount = std::strtoll(reward.c_str(), nullptr, 10);
    if (amount < 0 || errno == ERANGE || amount > std::numeric_limits<int>::max()) {
        gx::log("getFreeCrystal: \"%s\" is no amount of leaves to add; nothing credited", reward.c_str());
        return;
    }
    curYezi = saturatingAdd(curYezi, amount);
    saveDataWithCopy();
    uploadData();
    gx::NotificationCenter::getInstance().postNotification("onUserDataDownload");
}
