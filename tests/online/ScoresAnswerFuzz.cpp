// Any bytes as the service's answer to a scores load: the reader never crashes, keeps only levels
// of the game with scores of at least 0, and the leaderboards it feeds stay best first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/UsersManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UsersManager* users = UsersManager::getInstance();
    users->setUser("1", "Player", "");
    users->setFriends({"2", "3"}, {"Robin", "Kim"}, {"", ""});
    users->onScoresLoaded(std::string(reinterpret_cast<const char*>(data), size));
    for (const User* u :
         {users->getUser(), users->getFriends().at("2").get(), users->getFriends().at("3").get()}) {
        for (const auto& [level, score] : u->getHighScores()) {
            if (level < User::kFirstLevel || level > User::kLastLevel || score < 0) abort();
        }
        if (u->getUserLevelId() < 0 || u->getUserLevelId() > User::kLastLevel) abort();
    }
    for (int level = 1; level <= User::kLastLevel; ++level) {
        int last = -1;
        for (const User* u : users->getLeaderboard(level)) {
            const int s = u->getHighScore(level);
            if (s <= 0 || (last >= 0 && s > last)) abort();
            last = s;
        }
    }
    UsersManager::resetInstance();
    return 0;
}
