// User: one social player (the one logged in, or a friend) with their best scores per level as
// the game's web service knows them, and the portrait once it is downloaded.
#pragma once

#include <map>
#include <string>

#include "engine/base/Json.h"

class User {
public:
    // The levels the service may name; anything outside is not a level of this game.
    static constexpr int kFirstLevel = 1;
    static constexpr int kLastLevel = 100;

    User(std::string id, std::string name, std::string picUrl)
        : facebookId(std::move(id)), facebookName(std::move(name)), facebookPicUrl(std::move(picUrl)) {}

    const std::string& getFacebookId() const { return facebookId; }
    const std::string& getFacebookName() const { return facebookName; }
    const std::string& getFacebookPicUrl() const { return facebookPicUrl; }
    const std::string& getFacebookPicPath() const { return facebookPicPath; }
    void setFacebookPicPath(std::string path) { facebookPicPath = std::move(path); }

    int getHighScore(int level) const;
    // Stores or overwrites; the highest level follows. Levels outside 1..100 and negative scores are
    // refused.
    void setHighScore(int level, int score);
    // One service entry (level name -> score): a level already present keeps its score. Names that
    // are not a decimal level of the game and values that are not whole numbers of at least 0 are
    // skipped with a log line.
    void parse(const rapidjson::Value& entry);

    int getUserLevelId() const { return userLevelId; }
    const std::map<int, int>& getHighScores() const { return highScores; }

private:
    std::string facebookId;
    std::string facebookName;
    std::string facebookPicUrl;
    std::string facebookPicPath;
    std::map<int, int> highScores;
    int userLevelId = 0;
};
