// One cell of a level's leaderboard strip: the portrait in its frame, the name, the best score on
// the level and the rank badge (the top three have their own badge and no number).
#pragma once

#include <string>

#include "engine/ui/TableView.h"

namespace gx {
class Label;
class Sprite;
}  // namespace gx

class User;

class LeaderboardItem : public gx::TableViewCell {
public:
    static constexpr float kWidth = 120;
    static constexpr float kHeight = 148;

    static LeaderboardItem* create();
    bool init() override;
    // `rank`: the index in the leaderboard (0 is the best).
    void setData(const User& user, int rank, int level);

    // Names longer than 10 characters keep their first 9 and a "."; counted in characters, so a
    // name never ends in half a letter.
    static std::string cutName(const std::string& name);
    // The badge picture of a rank index: the top three have their own.
    static std::string badgePicture(int rank);

    gx::Sprite* frame = nullptr;
    gx::Sprite* portrait = nullptr;
    gx::Label* nameLabel = nullptr;
    gx::Label* scoreLabel = nullptr;
    gx::Sprite* badge = nullptr;
    gx::Label* rankLabel = nullptr;

private:
    void showPortrait(const std::string& path);
    void placeTexts();
};
