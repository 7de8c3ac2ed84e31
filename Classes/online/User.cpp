/*
 * Keeps one player's scores in a map from level to score. parse feeds a service entry into it,
 * letting readLevel judge each name before setHighScore stores the value, and setHighScore raises
 * userLevelId when a higher level comes in.
 */
#include "online/User.h"

#include <cerrno>
#include <cstdlib>

#include "engine/base/Log.h"

namespace {

// Only plain decimal digits of a level of the game: "2147483647" or "7x" must not become a level.
bool readLevel(const char* name, int& level) {
    if (!name || !*name) return false;
    long value = 0;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        // Checking after each digit keeps the sum from overflowing on a long name: "2147483647" is
        // refused at 214. Leading zeros pass, so "007" reads as 7.
        if (value > User::kLastLevel) return false;
    }
    if (value < User::kFirstLevel) return false;
    level = static_cast<int>(value);
    return true;
}

}  // namespace

int User::getHighScore(int level) const {
    auto it = highScores.find(level);
    return it == highScores.end() ? 0 : it->second;
}

void User::setHighScore(int level, int score) {
    if (level < kFirstLevel || level > kLastLevel || score < 0) {
        gx::log("User %s: score %d for level %d refused", facebookId.c_str(), score, level);
        return;
    }
    highScores[level] = score;
    if (level > userLevelId) userLevelId = level;
}

void User::parse(const rapidjson::Value& entry) {
    if (!entry.IsObject()) return;
    for (auto it = entry.MemberBegin(); it != entry.MemberEnd(); ++it) {
        int level = 0;
        if (!it->name.IsString() || !readLevel(it->name.GetString(), level)) {
            gx::log("User %s: level name \"%s\" skipped", facebookId.c_str(),
                    it->name.IsString() ? it->name.GetString() : "");
            continue;
        }
        if (!it->value.IsInt() || it->value.GetInt() < 0) {
            gx::log("User %s: score of level %d is not a whole number of at least 0; skipped",
                    facebookId.c_str(), level);
            continue;
        }
        // This also settles repeats within one entry: "7" and "07" both read as 7, and the first
        // keeps its score.
        if (highScores.count(level)) continue;
        setHighScore(level, it->value.GetInt());
    }
}
