// The save record and the level progress seen by the cloud merge, and the login's account change.
#include "app/OnlineServices.h"

#include <algorithm>
#include <limits>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "online/RequestFrame.h"
#include "online/RequestHandler.h"
#include "online/RequestUtil.h"
#include "online/UserData.h"
#include "progress/GameDataSaver.h"
#include "progress/LeafLedger.h"
#include "progress/MapControl.h"
#include "shell/DeploymentSettings.h"

namespace online_services {
namespace {

// Joins the locally saved progress to the cloud copy. The adapter turns the save record and the
// map's progress into a plain CloudRecord, merges the currency of two such records through their
// ledgers, and writes a merged record back. It has no fields, so each read sees the singletons as
// they are at that moment. The functions after it plug the adapter and the hooks in, then start
// and stop the services; connectSaveRecord has to run before the save record's init, which already
// passes the identity on while loading.
class SaveRecordCloud : public CloudRecordSource {
public:
    CloudRecord read() const override {
        auto* saver = GameDataSaver::getInstance();
        auto* map = MapControl::getInstance();
        CloudRecord r;
        r.curYezi = saver->getCurYezi();
        r.curHammer = saver->getCurHammer();
        r.curBigMouth = saver->getCurBigMouth();
        r.curMagicStick = saver->getCurMagicStick();
        r.curBomb = saver->getCurBomb();
        r.maxLevel = map->getCurStageID();
        r.totalCircles = saver->getTotalCircles();
        r.totalBombs = saver->getTotalBombs();
        r.totalStars = saver->getTotalStars();
        r.totalFishes = saver->getTotalFishes();
        r.totalIces = saver->getTotalIces();
        r.totalHammers = saver->getTotalHammers();
        r.totalScissors = saver->getTotalScissors();
        r.totalMagic = saver->getTotalMaigic();
        r.totalToolbombs = saver->getTotalToolbombs();
        r.hasRated = saver->getHasRated();
        r.hasPurchased = saver->getHasPurchased();
        // A null entry still takes a slot, as a default CloudAchievement, because apply() pairs
        // achievements by index and a skipped one would shift all that follow.
        for (const auto& a : saver->getAchievements()) {
            r.achievements.push_back(a ? CloudAchievement{a->getId(), a->getAchieve(), a->getReward()}
                                       : CloudAchievement{});
        }
        r.scores = map->getHighScores();
        const LeafLedger& ledger = saver->currentLedger();
        // Without history of its own the ledger text is not filled in, and ledgerOf falls back on
        // the plain counts.
        if (ledger.hasOwnHistory()) r.ledger = ledger.toText(false);
        return r;
    }

    // Writes back only what the save record holds: maxLevel and scores, which read() takes from
    // MapControl, are not set here.
    void apply(const CloudRecord& v) override {
        auto* saver = GameDataSaver::getInstance();
        LeafLedger ledger = ledgerOf(v);
        // This install's id is read from the current ledger before setLedger replaces that one, so
        // the install keeps its id whatever the merged text carries.
        ledger.setInstallId(saver->currentLedger().installId());
        saver->setLedger(std::move(ledger));
        saver->setCurYezi(v.curYezi);
        saver->setCurHammer(v.curHammer);
        saver->setCurBigMouth(v.curBigMouth);
        saver->setCurMagicStick(v.curMagicStick);
        saver->setCurBomb(v.curBomb);
        saver->setTotalCircles(v.totalCircles);
        saver->setTotalBombs(v.totalBombs);
        saver->setTotalStars(v.totalStars);
        saver->setTotalFishes(v.totalFishes);
        saver->setTotalIces(v.totalIces);
        saver->setTotalHammers(v.totalHammers);
        saver->setTotalScissors(v.totalScissors);
        saver->setTotalMaigic(v.totalMagic);
        saver->setTotalToolbombs(v.totalToolbombs);
        saver->setHasPurchased(v.hasPurchased);
        saver->setHasRated(v.hasRated);
        // The record's entries below both lengths take the merged values, in place.
        auto list = saver->getAchievements();
        // With 10 entries here and 8 in the record, entries 0 to 7 are updated and 8 and 9 keep
        // their local values; surplus record entries are dropped.
        size_t n = std::min(list.size(), v.achievements.size());
        for (size_t i = 0; i < n; ++i) {
            if (!list[i]) continue;
            list[i]->setId(v.achievements[i].id);
            list[i]->setAchieve(v.achievements[i].achieve);
            list[i]->setReward(v.achievements[i].reward);
        }
        // Comes last, so that the save includes every value set above.
        saver->saveData();
    }

    // The balances are computed from the merged ledger, not picked from either side's counts, so
    // counts and ledger text in the result agree.
    void mergeCurrency(const CloudRecord& local, const CloudRecord& copy,
                       CloudRecord& merged) const override {
        LeafLedger mine = ledgerOf(local);
        mine.setInstallId(GameDataSaver::getInstance()->currentLedger().installId());
        const LeafLedger both = LeafLedger::merge(mine, ledgerOf(copy));
        const LeafCounts counts = both.balance();
        merged.curYezi = clampToInt(counts.yezi);
        merged.curHammer = clampToInt(counts.hammer);
        merged.curBigMouth = clampToInt(counts.scissor);
        merged.curMagicStick = clampToInt(counts.magic);
        merged.curBomb = clampToInt(counts.bomb);
        merged.ledger = both.hasOwnHistory() ? both.toText(false) : "";
    }

private:
    // A plain cast would wrap: 3000000000 would turn into -1294967296 with a 32-bit int, where the
    // clamp gives 2147483647.
    static int clampToInt(int64_t v) {
        return static_cast<int>(
            std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    // A record's ledger, or for one without (a document of an older writer) its counts as legacy.
    static LeafLedger ledgerOf(const CloudRecord& r) {
        // The counts are passed by position, so their order must stay that of LeafCounts' fields.
        return LeafLedger::ofDocument(
            r.ledger, LeafCounts{r.curYezi, r.curHammer, r.curBigMouth, r.curMagicStick, r.curBomb},
            "cloud document");
    }
};

// The function-local static outlives service restarts, so the pointer handed to UserData stays
// valid.
SaveRecordCloud& recordSource() {
    static SaveRecordCloud source;
    return source;
}

}  // namespace

void connectSaveRecord() {
    GameDataSaver::OnlineHooks hooks;
    // The hooks fetch UserData on each call instead of capturing it, since stopCloudData resets
    // that instance.
    hooks.identity = [](std::string& id, std::string& name, std::string& picPath) {
        UserData* user = UserData::getInstance();
        id = user->getFacebookId();
        name = user->getFacebookName();
        picPath = user->getFacebookPicPath();
    };
    hooks.identityLoaded = [](const char* key, const std::string& value) {
        UserData* user = UserData::getInstance();
        const std::string k = key;
        if (k == "facebookId") user->setFacebookId(value);
        if (k == "facebookName") user->setFacebookName(value);
        if (k == "facebookPicPath") user->setFacebookPicPath(value);
    };
    hooks.upload = [] {
        // Without a stored id nothing is uploaded.
        if (!UserData::getInstance()->getFacebookId().empty()) UserData::getInstance()->saveDatas();
    };
    GameDataSaver::setOnlineHooks(std::move(hooks));
    UserData::getInstance()->setRecordSource(&recordSource());
}

void disconnectSaveRecord() { GameDataSaver::setOnlineHooks({}); }

void startRequestHandler(bool online) {
    // Set before init, so that an offline run is already marked when the handler starts.
    online::setOffline(!online);
    RequestHandler::getInstance()->init(settings::serviceUrl(), settings::serviceKey(),
                                        gx::FileUtils::getInstance().getWritablePath() + ".facebook/");
}
void stopRequestHandler() {
    // The offline mark is lifted only after the handler is gone, and the next start sets it
    // afresh.
    RequestHandler::resetInstance();
    online::setOffline(false);
}

void startRequestUtil() { RequestUtil::getInstance()->init(settings::serviceUrl(), settings::serviceKey()); }
void stopRequestUtil() { RequestUtil::resetInstance(); }

void startCloudData(bool online) {
    UserData* user = UserData::getInstance();
    // Set before init, so the record source is in place when the cloud copy loads.
    user->setRecordSource(&recordSource());
    user->init();
    // A load that uploads: a change of the last run whose upload never went out (the game killed
    // right after a win) reaches the service now, even when the service holds no entry yet.
    if (!user->getFacebookId().empty()) user->saveDatas();
    // Needs startRequestUtil to have run, as the base URL comes from there.
    if (online) GameDataSaver::getInstance()->requestSwitches(RequestUtil::getInstance()->getBaseUrl());
}
void stopCloudData() { UserData::resetInstance(); }

}  // namespace online_services
