// UsersManager: the logged-in player and the friends the host delivered, everybody's best scores
// from the game's web service, the player's uploads, and the portraits downloaded into the picture
// folder. One instance for the process; everything runs on the main thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "online/User.h"

class UsersManager {
public:
    using Listener = std::function<void()>;

    static UsersManager* getInstance();
    static void resetInstance();

    void setUser(const std::string& id, const std::string& name, const std::string& picUrl);
    // Equal lengths expected; entries past the shortest list are ignored. A repeated id keeps the first.
    void setFriends(const std::vector<std::string>& ids, const std::vector<std::string>& names,
                    const std::vector<std::string>& picUrls);
    User* getUser() const { return m_user.get(); }
    const std::map<std::string, std::unique_ptr<User>>& getFriends() const { return m_friends; }
    void clearFriends() { m_friends.clear(); }

    // Asks the service for the player's and the friends' scores (player first, then the friends).
    void loadScores();
    // The service's answer: entries of the player and the friends are read, the rest skipped. An
    // answer that is not a JSON object reads nothing and calls no listener.
    void onScoresLoaded(const std::string& result);
    // Only with a player, and only scores above 0 (an open level with 0 is not a result).
    void saveScore(int level, int score);
    void saveScores(const std::map<int, int>& scores);
    void downloadPics();
    // The picture paths (by id) of the finished batch.
    void onPicsDownloaded(const std::vector<std::pair<std::string, std::string>>& paths);

    // The player (score above 0 on the level) and the friends with a score above 0, best first.
    std::vector<User*> getLeaderboard(int level) const;
    static bool compareUsersForLeaderboard(const User* a, const User* b, int level);

    void registerOnScoresLoadedListener(Listener listener) { m_scoresLoaded = std::move(listener); }
    void registerOnPicsDownloadedListener(Listener listener) { m_picsDownloaded = std::move(listener); }

    // The JSON texts the service requests carry.
    std::string facebookIdsJson() const;
    static std::string scoresJson(const std::map<int, int>& scores);

private:
    UsersManager() = default;
    User* find(const std::string& id) const;

    std::unique_ptr<User> m_user;
    std::map<std::string, std::unique_ptr<User>> m_friends;
    Listener m_scoresLoaded;
    Listener m_picsDownloaded;
};
