// The save record: lives and the refill timer, leaves, tools, switches, the social identity,
// lifetime totals, achievements, tutorial flags, daily-bonus and rating state, product tables.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "progress/Achievement.h"
#include "progress/LeafLedger.h"
#include "progress/LivesTimer.h"
#include "progress/PurchaseJournal.h"

namespace gx {
struct HttpResponse;
}

// The single record of what the player owns and has set, kept in "gamedata.json" in the writable
// folder as the host encoder's output for one compact JSON object. Every screen changes it through
// the accessors and calls saveData() after a change that must survive. Main thread only.
class GameDataSaver {
public:
    using AchievementList = std::vector<std::shared_ptr<Achievement>>;

    static constexpr int kMaxLives = 5;
    static constexpr int64_t kLifeSeconds = 1800;
    static constexpr const char* kFileName = "gamedata.json";

    // How the record reaches the online services, which it never sees itself: the app layer fills
    // these in before init(). Any of them may be empty (a record without online services).
    struct OnlineHooks {
        // The online services' copy of the social identity, copied into the record by saveData().
        std::function<void(std::string& id, std::string& name, std::string& picPath)> identity;
        // A non-empty identity member read from the file ("facebookId", "facebookName",
        // "facebookPicPath"), handed to the online services' copy.
        std::function<void(const char* key, const std::string& value)> identityLoaded;
        // Sends the cloud copy when the online services hold a social identity (uploadData()).
        std::function<void()> upload;
    };
    static void setOnlineHooks(OnlineHooks hooks);

    static GameDataSaver* getInstance();
    // Drops the instance so the next getInstance() starts from the defaults (tests, tools).
    static void resetInstance();

    virtual ~GameDataSaver() = default;

    // Product tables, 30 achievements, 12 tutorial flags, the saved record, then the online
    // services. Called once at launch.
    virtual void init();
    // Reads the save document into the record; members that are absent keep their values.
    virtual void loadData();
    // Writes the whole record; a failed write leaves the previous file as it was.
    virtual void saveData();
    // saveData(), then once more when it was written, so that the last good copy (the file before
    // the latest save) holds this state too: what the player paid for outlives a damaged newest
    // file. getLastSaveWritten() tells the first write.
    void saveDataWithCopy();
    // Makes up the lives earned while the game was not counting (called by loadData()).
    virtual void updateData();
    // Sends the cloud copy when a social identity is known.
    virtual void uploadData();
    // Asks the web service for the switch document (GET "p.php?game=..."); the answer arrives in
    // onHttpRequestRpt on the main thread.
    virtual void requestSwitches(const std::string& baseUrl);
    virtual void onHttpRequestRpt(const gx::HttpResponse& response);
    // The service's clock from the last switch document (Unix seconds; 0 before one arrived).
    int64_t getServiceTime() const { return serviceTime; }
    // The service's clock at the record's last save that knew it (0: never); bounds the lives
    // made up for time away (LivesTimer).
    int64_t getLivesServiceTime() const { return livesServiceTime; }
    void setLivesServiceTime(int64_t value) { livesServiceTime = value; }
    // What the lives rules remember within this run (never saved).
    LivesRunState& livesRun() { return m_livesRun; }
    const LivesRunState& livesRun() const { return m_livesRun; }
    // How many times the record was saved in this run: a change of it means the record changed.
    uint64_t getSaveCount() const { return saveCount; }
    // Whether the last save reached the file (a purchase is asked for only once its journal has).
    bool getLastSaveWritten() const { return lastSaveWritten; }

    // The host's purchase and offer-wall completions.
    virtual void verifyPurchase(const std::string& productId);
    virtual void getFreeCrystal(const std::string& reward);

    // The compact JSON text saveData() encodes and writes.
    std::string toJson() const;
    // Applies a decoded save document as loadData() does, without the life catch-up; false when it
    // is not a JSON object (the record is then unchanged).
    bool applyJson(const std::string& text);

    virtual int getCurLives() const { return curLives; }
    virtual void setCurLives(int value) { curLives = value; }
    virtual int getCurYezi() const { return curYezi; }
    virtual void setCurYezi(int value) { curYezi = value; }
    virtual int getCurHammer() const { return curHammer; }
    virtual void setCurHammer(int value) { curHammer = value; }
    virtual int getCurBigMouth() const { return curBigMouth; }
    virtual void setCurBigMouth(int value) { curBigMouth = value; }
    virtual int getCurMagicStick() const { return curMagicStick; }
    virtual void setCurMagicStick(int value) { curMagicStick = value; }
    virtual int getCurBomb() const { return curBomb; }
    virtual void setCurBomb(int value) { curBomb = value; }
    virtual bool getVoiceBtn() const { return voiceBtn; }
    virtual void setVoiceBtn(bool value) { voiceBtn = value; }
    virtual bool getMusicBtn() const { return musicBtn; }
    virtual void setMusicBtn(bool value) { musicBtn = value; }
    virtual bool getNotificationBtn() const { return notificationBtn; }
    virtual void setNotificationBtn(bool value) { notificationBtn = value; }
    virtual bool getVibrationBtn() const { return vibrationBtn; }
    virtual void setVibrationBtn(bool value) { vibrationBtn = value; }
    virtual int64_t getDisplayTime() const { return displayTime; }
    virtual void setDisplayTime(int64_t value) { displayTime = value; }
    virtual int64_t getRecordTime() const { return recordTime; }
    virtual void setRecordTime(int64_t value) { recordTime = value; }
    virtual std::string getFacebookId() const { return facebookId; }
    virtual void setFacebookId(std::string value) { facebookId = std::move(value); }
    virtual std::string getFacebookName() const { return facebookName; }
    virtual void setFacebookName(std::string value) { facebookName = std::move(value); }
    virtual std::string getFacebookPicPath() const { return facebookPicPath; }
    virtual void setFacebookPicPath(std::string value) { facebookPicPath = std::move(value); }
    virtual int getTotalCircles() const { return totalCircles; }
    virtual void setTotalCircles(int value) { totalCircles = value; }
    virtual int getTotalBombs() const { return totalBombs; }
    virtual void setTotalBombs(int value) { totalBombs = value; }
    virtual int getTotalStars() const { return totalStars; }
    virtual void setTotalStars(int value) { totalStars = value; }
    virtual int getTotalFishes() const { return totalFishes; }
    virtual void setTotalFishes(int value) { totalFishes = value; }
    virtual int getTotalIces() const { return totalIces; }
    virtual void setTotalIces(int value) { totalIces = value; }
    virtual int getTotalHammers() const { return totalHammers; }
    virtual void setTotalHammers(int value) { totalHammers = value; }
    virtual int getTotalScissors() const { return totalScissors; }
    virtual void setTotalScissors(int value) { totalScissors = value; }
    virtual int getTotalMaigic() const { return totalMagic; }
    virtual void setTotalMaigic(int value) { totalMagic = value; }
    virtual int getTotalToolbombs() const { return totalToolbombs; }
    virtual void setTotalToolbombs(int value) { totalToolbombs = value; }
    // A copy of the list; the records themselves are shared with the save record.
    virtual AchievementList getAchievements() const { return achievements; }
    virtual void setAchievements(AchievementList value) { achievements = std::move(value); }
    virtual int getDailyCount() const { return dailyCount; }
    virtual void setDailyCount(int value) { dailyCount = value; }
    virtual int64_t getLastLoginTime() const { return lastLoginTime; }
    virtual void setLastLoginTime(int64_t value) { lastLoginTime = value; }
    virtual bool getHasDailyReward() const { return hasDailyReward; }
    virtual void setHasDailyReward(bool value) { hasDailyReward = value; }
    virtual bool getHasRated() const { return hasRated; }
    virtual void setHasRated(bool value) { hasRated = value; }
    virtual bool getNeedToPopRate() const { return needToPopRate; }
    virtual void setNeedToPopRate(bool value) { needToPopRate = value; }
    virtual bool getHasPurchased() const { return hasPurchased; }
    virtual void setHasPurchased(bool value) { hasPurchased = value; }
    virtual int getAdStartLevel() const { return adStartLevel; }
    virtual void setAdStartLevel(int value) { adStartLevel = value; }
    // The list itself: tutorial code sets flags in place.
    virtual std::vector<bool>& getGuideProgress() { return guideprogress; }
    // The colour-blind mode: a symbol on every colour. Saved only while on, so a record without it
    // is the document older versions wrote, and their files (which lack it) read as off.
    virtual bool getColorBlind() const { return colorBlind; }
    virtual void setColorBlind(bool value) { colorBlind = value; }
    // Whether the player shares play statistics; turning it off empties their queue at once.
    bool getShareStatistics() const { return shareStatistics; }
    void setShareStatistics(bool value);

    // The ledger of leaves and tools the cloud merge counts by, brought up to date with the record
    // first: a change of the counts not yet booked is booked and saved before it is handed out.
    const LeafLedger& currentLedger();
    // A merged ledger, whose balance the caller sets as the counts before it saves.
    void setLedger(LeafLedger value) { ledger = std::move(value); }
    LeafCounts ownCounts() const;

    // What each product gives and its price for analytics (read-only; filled by init()).
    const std::map<std::string, int>& getProductAmounts() const { return productAmounts; }
    const std::map<std::string, float>& getProductPrices() const { return productPrices; }
    // The store requests still waiting for their answer, saved with the record.
    PurchaseJournal& getPurchaseJournal() { return purchaseJournal; }

    // The full path of the save file in the writable folder.
    static std::string filePath();

protected:
    GameDataSaver() = default;

private:
    int curLives = 5;
    int curYezi = 0;
    int curHammer = 3;
    int curBigMouth = 3;
    int curMagicStick = 3;
    int curBomb = 3;
    bool voiceBtn = true;
    bool musicBtn = true;
    bool notificationBtn = true;
    bool vibrationBtn = true;
    int64_t displayTime = kLifeSeconds;
    int64_t recordTime = 0;
    std::string facebookId;
    std::string facebookName;
    std::string facebookPicPath;
    int totalCircles = 0;
    int totalBombs = 0;
    int totalStars = 0;
    int totalFishes = 0;
    int totalIces = 0;
    int totalHammers = 0;
    int totalScissors = 0;
    int totalMagic = 0;
    int totalToolbombs = 0;
    AchievementList achievements;
    int dailyCount = 1;
    int64_t lastLoginTime = 0;
    bool hasDailyReward = false;
    bool hasRated = false;
    bool needToPopRate = false;
    bool hasPurchased = false;
    int adStartLevel = 2;
    std::vector<bool> guideprogress;
    bool colorBlind = false;
    bool shareStatistics = true;
    std::map<std::string, int> productAmounts;
    std::map<std::string, float> productPrices;
    PurchaseJournal purchaseJournal;
    bool lastSaveWritten = true;
    bool loadedOnce = false;  // the launch's load is done (later ones are returns to the foreground)
    LeafLedger ledger;
    // saveData() without counting a change (the daily state from the service's clock).
    void writeRecord();
    int64_t serviceTime = 0;
    int64_t livesServiceTime = 0;
    LivesRunState m_livesRun;
    uint64_t saveCount = 0;
};
