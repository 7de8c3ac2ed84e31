// UserData: the player's social identity and the last copy of their cloud document read from the
// game's web service. It uploads the live record when asked, and when a copy arrives it decides by
// fixed rules whether the copy replaces the local record or the local record the copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "online/CloudRecord.h"
#include "online/SyncDecision.h"

class UserData {
public:
    static UserData* getInstance();
    static void resetInstance();

    virtual ~UserData() = default;

    // The live record the copy is compared with, applied to and uploaded from (the app layer's).
    void setRecordSource(CloudRecordSource* source) { m_source = source; }
    // Registers onDataLoaded with RequestUtil.
    void init();

    // Asks "loaddata.php" for the current facebookId's document.
    virtual void loadData();
    // The answer of the load, on the main thread.
    virtual void onDataLoaded(const std::string& result);
    // Reads the player's entry into the copy and decides.
    virtual void parse(const rapidjson::Value& entry);
    // Carries the decision out.
    virtual void updateData();
    // Builds the document from the live record and sends it.
    virtual void saveDatas();

    virtual std::string getFacebookId() const { return facebookId; }
    virtual void setFacebookId(std::string value) { facebookId = std::move(value); }
    virtual std::string getFacebookName() const { return facebookName; }
    virtual void setFacebookName(std::string value) { facebookName = std::move(value); }
    virtual std::string getFacebookPicPath() const { return facebookPicPath; }
    virtual void setFacebookPicPath(std::string value) { facebookPicPath = std::move(value); }

    int getCurYezi() const { return m_copy.curYezi; }
    int getCurHammer() const { return m_copy.curHammer; }
    int getCurBigMouth() const { return m_copy.curBigMouth; }
    int getCurMagicStick() const { return m_copy.curMagicStick; }
    int getCurBomb() const { return m_copy.curBomb; }
    int getCurMaxLevel() const { return m_copy.maxLevel; }
    int getTotalCircles() const { return m_copy.totalCircles; }
    int getTotalBombs() const { return m_copy.totalBombs; }
    int getTotalStars() const { return m_copy.totalStars; }
    int getTotalFishes() const { return m_copy.totalFishes; }
    int getTotalIces() const { return m_copy.totalIces; }
    int getTotalHammers() const { return m_copy.totalHammers; }
    int getTotalScissors() const { return m_copy.totalScissors; }
    int getTotalMaigic() const { return m_copy.totalMagic; }
    int getTotalToolbombs() const { return m_copy.totalToolbombs; }
    bool getHasRated() const { return m_copy.hasRated; }
    bool getHasPurchased() const { return m_copy.hasPurchased; }
    const std::vector<CloudAchievement>& getAchievements() const { return m_copy.achievements; }
    const std::vector<int>& getScores() const { return m_copy.scores; }
    const CloudRecord& getCopy() const { return m_copy; }

    // The two decision flags of the last decision.
    bool getApply() const { return m_apply; }
    bool getUpload() const { return m_upload; }
    SyncDecision getLastDecision() const { return m_lastDecision; }

protected:
    UserData() = default;

private:
    std::string facebookId;
    std::string facebookName;
    std::string facebookPicPath;
    CloudRecord m_copy;
    bool m_apply = false;
    bool m_upload = false;
    SyncDecision m_lastDecision = SyncDecision::Nothing;
    CloudRecordSource* m_source = nullptr;
    // The record's save count when the load was sent.
    uint64_t m_revisionAtLoad = 0;
};
