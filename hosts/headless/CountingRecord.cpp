// Record k in every saved counter, switch and list of the save record and the level progress,
// read back field by field, and the save loop the kill tests run against the game.
#include "hosts/headless/CountingRecord.h"

#include <ostream>

#include "online/UserData.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"

namespace scenario {

namespace {

// A long text (about 4 KB) so that a save takes long enough to be caught half-way.
std::string nameOf(int k) {
    // The dot keeps numbers apart: without it, records 1 and 11 would both be runs of ones. For k
    // = 12 the piece is "12." and the text ends at 4002 characters.
    std::string one = std::to_string(k) + ".";
    std::string name;
    while (name.size() < 4000) name += one;
    return name;
}

// Bit i of k, wrapping after 16 so the shift stays in range for long lists. For k = 5, indexes 0,
// 1 and 2 give true, false, true.
bool bit(int k, size_t i) { return (k >> (i % 16)) & 1; }

// The record's star total is never below the stars the levels hold (a load raises it to them):
// above the most 100 levels can hold, whatever record the progress file is at.
int totalStarsOf(int k) { return k + 3 * MapControl::kLevelCount; }

}  // namespace

void setCountingRecord(int k) {
    auto* s = GameDataSaver::getInstance();
    s->setCurYezi(k);
    s->setCurHammer(k);
    s->setCurBigMouth(k);
    s->setCurMagicStick(k);
    s->setCurBomb(k);
    s->setDisplayTime(k);
    s->setVoiceBtn(bit(k, 0));
    s->setMusicBtn(bit(k, 1));
    s->setNotificationBtn(bit(k, 2));
    s->setVibrationBtn(bit(k, 3));
    s->setFacebookId(std::to_string(k));
    s->setFacebookName(nameOf(k));
    // A save copies the identity from the online services' copy, as the game's own saves do.
    UserData::getInstance()->setFacebookId(std::to_string(k));
    UserData::getInstance()->setFacebookName(nameOf(k));
    s->setTotalCircles(k);
    s->setTotalBombs(k);
    s->setTotalStars(totalStarsOf(k));
    s->setTotalFishes(k);
    s->setTotalIces(k);
    s->setTotalHammers(k);
    s->setTotalScissors(k);
    s->setTotalMaigic(k);
    s->setTotalToolbombs(k);
    s->setDailyCount(k);
    s->setLastLoginTime(k);
    s->setHasDailyReward(bit(k, 0));
    s->setHasRated(bit(k, 1));
    s->setHasPurchased(bit(k, 2));
    auto achievements = s->getAchievements();
    for (size_t i = 0; i < achievements.size(); ++i) {
        achievements[i]->setAchieve(bit(k, i));
        achievements[i]->setReward(bit(k, i + 1));
    }
    auto& guide = s->getGuideProgress();
    for (size_t i = 0; i < guide.size(); ++i) guide[i] = bit(k, i);

    auto* map = MapControl::getInstance();
    for (size_t i = 0; i < map->getStar().size(); ++i) {
        map->getStar()[i] = k % 4;
        map->getComplete()[i] = true;
        map->getHighScores()[i] = k * 1000 + static_cast<int>(i);
    }
}

int countingRecordOfSave(std::string& why) {
    auto* s = GameDataSaver::getInstance();
    const int k = s->getCurYezi();
    bool same = k >= 0 && s->getCurHammer() == k && s->getCurBigMouth() == k && s->getCurMagicStick() == k &&
                s->getCurBomb() == k && s->getDisplayTime() == k && s->getVoiceBtn() == bit(k, 0) &&
                s->getMusicBtn() == bit(k, 1) && s->getNotificationBtn() == bit(k, 2) &&
                s->getVibrationBtn() == bit(k, 3) && s->getFacebookId() == std::to_string(k) &&
                s->getFacebookName() == nameOf(k) && s->getTotalCircles() == k && s->getTotalBombs() == k &&
                s->getTotalStars() == totalStarsOf(k) && s->getTotalFishes() == k && s->getTotalIces() == k &&
                s->getTotalHammers() == k && s->getTotalScissors() == k && s->getTotalMaigic() == k &&
                s->getTotalToolbombs() == k && s->getDailyCount() == k && s->getLastLoginTime() == k &&
                s->getHasDailyReward() == bit(k, 0) && s->getHasRated() == bit(k, 1) &&
                s->getHasPurchased() == bit(k, 2);
    auto achievements = s->getAchievements();
    same = same && achievements.size() == 30;
    for (size_t i = 0; same && i < achievements.size(); ++i) {
        same = achievements[i]->getAchieve() == bit(k, i) && achievements[i]->getReward() == bit(k, i + 1);
    }
    const auto& guide = s->getGuideProgress();
    same = same && guide.size() == 12;
    for (size_t i = 0; same && i < guide.size(); ++i) same = guide[i] == bit(k, i);
    if (!same) {
        why = "the save record's fields disagree (leaves " + std::to_string(k) + ")";
        return -1;
    }
    return k;
}

int countingRecordOfProgress(std::string& why) {
    auto* map = MapControl::getInstance();
    // Level index 0 holds exactly k * 1000, so the division recovers k. A remainder is caught by
    // the loop: 12345 proposes 12, but 12000 is expected. An empty list gives -1 and fails.
    const int k = map->getHighScores().empty() ? -1 : map->getHighScores()[0] / 1000;
    bool same = k >= 0 && map->getStar().size() == static_cast<size_t>(MapControl::kLevelCount);
    for (size_t i = 0; same && i < map->getStar().size(); ++i) {
        same = map->getStar()[i] == k % 4 && map->getComplete()[i] &&
               map->getHighScores()[i] == k * 1000 + static_cast<int>(i);
    }
    if (!same) {
        why = "the level progress disagrees with itself (level 1's best " + std::to_string(k * 1000) + ")";
        return -1;
    }
    return k;
}

void saveCountingRecords(int first, long long count, std::ostream& out) {
    for (long long n = 0; n < count; ++n) {
        int k = first + static_cast<int>(n);
        // std::endl flushes, so the line is out before either file is touched. A last line "saving
        // K" with no "saved K" means the kill came somewhere within that round.
        out << "saving " << k << std::endl;
        setCountingRecord(k);
        // The two saves are separate calls, so a kill between them can leave the files one record
        // apart; each reader therefore judges only its own data.
        GameDataSaver::getInstance()->saveData();
        MapControl::saveLevelData();
        out << "saved " << k << std::endl;
    }
}

}  // namespace scenario
