// UserData: the player's social identity and the last copy of their cloud document read from the
// game's web service. When a copy arrives, the local record and the copy become their merge: the
// record takes what it lacks, the service what it lacks. An upload loads the newest copy first.
#pragma once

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
    // Carries the decision out: the merge is applied here, uploaded, or both.
    virtual void updateData();
    // Loads the service's copy and uploads the merge of it with the live record.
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

    // The two decision flags of the last decision (both may be set), and the merge they carry out.
    bool getApply() const { return m_apply; }
    bool getUpload() const { return m_upload; }
    // Apply when the record took something of the copy (it may upload as well), Upload when only
    // the service's copy needed the merge.
    SyncDecision getLastDecision() const { return m_lastDecision; }
    const CloudRecord& getMerged() const { return m_merged; }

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
    CloudRecord m_merged;
    CloudRecordSource* m_source = nullptr;
    // An upload waits for the load it sent.
    bool m_uploadWanted = false;
};
