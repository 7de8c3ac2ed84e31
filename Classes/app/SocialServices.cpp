/*
 * Connects the login, score and picture services with the level progress, the stored user data and
 * the map. start registers the listeners and hands callbacks to the map and the best-score hook;
 * stop withdraws those callbacks and resets the services. A successful login leads to loadScores,
 * whose listener asks for the pictures and merges the player's scores with the local progress; the
 * pictures' listener then stores the player's portrait path. Results are passed on through the
 * notification centre.
 */
#include "app/SocialServices.h"

#include "board/LevelConfig.h"
#include "engine/base/Log.h"
#include "engine/event/NotificationCenter.h"
#include "online/FacebookHelper.h"
#include "online/UserData.h"
#include "online/UsersManager.h"
#include "progress/LevelResults.h"
#include "progress/MapControl.h"
#include "progress/ScoreMerge.h"
#include "screens/GlimMapLayer.h"

namespace social_services {
namespace {

// With fewer than three star scores in the level's configuration the remaining thresholds stay 0;
// scores past the third are ignored.
std::array<int, 3> starThresholds(int level) {
    LevelConfig config;
    config.init(level);
    std::array<int, 3> t{0, 0, 0};
    const auto& s = config.getStarScores();
    for (size_t i = 0; i < t.size() && i < s.size(); ++i) t[i] = s[i];
    return t;
}

void post(const char* name) { gx::NotificationCenter::getInstance().postNotification(name); }

}  // namespace

void start() {
    UsersManager* users = UsersManager::getInstance();
    users->registerOnScoresLoadedListener(onFacebookScoreLoaded);
    users->registerOnPicsDownloadedListener(onPicsDownloaded);
    FacebookHelper::getInstance()->registerOnLoginListener(onFacebookLogin);
    setBestScoreUpload([](int level, int score) { UsersManager::getInstance()->saveScore(level, score); });
    GlimMapLayer::setFriendSource([] {
        std::vector<maprules::Friend> friends;
        for (const auto& [id, user] : UsersManager::getInstance()->getFriends()) {
            friends.push_back({user->getUserLevelId(), user->getFacebookPicPath()});
        }
        return friends;
    });
    // The stored picture of an earlier login first, then this login's once it is downloaded.
    GlimMapLayer::setPlayerPictureSource([] {
        const User* player = UsersManager::getInstance()->getUser();
        if (player && !player->getFacebookPicPath().empty()) return player->getFacebookPicPath();
        return UserData::getInstance()->getFacebookPicPath();
    });
}

// The callbacks are withdrawn first because they reach for UsersManager: left in place, a later
// call from the map or a win would ask for the instance after its reset.
void stop() {
    GlimMapLayer::setFriendSource(nullptr);
    GlimMapLayer::setPlayerPictureSource(nullptr);
    setBestScoreUpload(nullptr);
    FacebookHelper::resetInstance();
    UsersManager::resetInstance();
}

void onFacebookLogin(bool success) {
    const User* player = UsersManager::getInstance()->getUser();
    if (success && (!player || player->getFacebookId().empty())) {
        gx::log("onFacebookLogin: the host reported success without a player; taken as a failure");
        success = false;
    }
    // Past this return the player exists and has a non-empty id, since a success lacking either
    // was turned into a failure above. The code below relies on that and dereferences it
    // unchecked.
    if (!success) {
        gx::log("onFacebookLogin failed");
        post("OnFacebookLoginFailed");
        return;
    }
    gx::log("onFacebookLogin success");
    post("onFacebookLogin");
    UserData* data = UserData::getInstance();
    gx::log("facebookId = %s facebookName = %s", player->getFacebookId().c_str(),
            player->getFacebookName().c_str());
    // Another account than the stored one: the first-login rule decides the cloud merge.
    if (player->getFacebookId() != data->getFacebookId() ||
        player->getFacebookName() != data->getFacebookName()) {
        MapControl::getInstance()->setFirstLogin(true);
        data->setFacebookId(player->getFacebookId());
        data->setFacebookName(player->getFacebookName());
        // Uploading when the service lacks anything of the merge, or holds no entry for the player.
        data->saveDatas();
    }
    UsersManager::getInstance()->loadScores();
}

void onFacebookScoreLoaded() {
    gx::log("social: friends' scores loaded");
    UsersManager* users = UsersManager::getInstance();
    // Asked for before the player check, so the pictures are requested even when there is no
    // player to merge scores for.
    users->downloadPics();
    User* player = users->getUser();
    if (!player) return;
    std::vector<int> service;
    // Levels count from 1, the list from 0: a user level of 3 puts levels 1, 2 and 3 at indexes 0,
    // 1 and 2.
    for (int level = 1; level <= player->getUserLevelId(); ++level)
        service.push_back(player->getHighScore(level));
    ScoreMergeResult merged = mergeServiceScores(*MapControl::getInstance(), service, starThresholds);
    if (merged.changed) MapControl::saveLevelData();
    if (!merged.upload.empty()) users->saveScores(merged.upload);
    post("OnFacebookScoreDownload");
}

void onPicsDownloaded() {
    gx::log("social: profile pictures downloaded");
    const User* player = UsersManager::getInstance()->getUser();
    UserData* data = UserData::getInstance();
    // An empty path never overwrites the stored one, which the map falls back on while the current
    // player has no picture.
    if (player && !player->getFacebookPicPath().empty() &&
        player->getFacebookPicPath() != data->getFacebookPicPath()) {
        data->setFacebookPicPath(player->getFacebookPicPath());
    }
    post("onPicsDownloaded");
}

}  // namespace social_services
