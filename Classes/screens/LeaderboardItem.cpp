// Building a leaderboard cell and filling it with one friend's (or the player's) result.
#include "screens/LeaderboardItem.h"

#include <algorithm>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "online/User.h"
#include "online/UserData.h"
#include "screens/AvatarItem.h"
#include "screens/ScreenKit.h"
#include "shell/LayoutUtil.h"

namespace {
constexpr gx::Color3B kOwnColour{255, 204, 50};

// Bytes that start a character in UTF-8 (continuation bytes are 10xxxxxx).
bool startsCharacter(unsigned char c) { return (c & 0xC0) != 0x80; }
}  // namespace

std::string LeaderboardItem::cutName(const std::string& name) {
    size_t characters = 0;
    size_t ninth = name.size();  // byte where the 10th character starts
    for (size_t i = 0; i < name.size(); ++i) {
        if (!startsCharacter(static_cast<unsigned char>(name[i]))) continue;
        if (characters == 9) ninth = i;
        ++characters;
    }
    if (characters <= 10) return name;
    return name.substr(0, ninth) + ".";
}

std::string LeaderboardItem::badgePicture(int rank) {
    if (rank >= 0 && rank < 3) return "Images/highscore/top" + std::to_string(rank + 1) + ".png";
    return "Images/highscore/top0.png";
}

LeaderboardItem* LeaderboardItem::create() { return gx::createNode<LeaderboardItem>(); }

bool LeaderboardItem::init() {
    if (!gx::TableViewCell::init()) return false;
    setContentSize({kWidth, kHeight});
    frame = gx::Sprite::create("Images/highscore/touxiangBG.png");
    addChild(frame, 1);
    // 12 from the top (not 22) leaves the score, two lines under the frame, clear of the cell's
    // bottom, which is the window's bottom edge under the start dialog.
    LayoutUtil::layoutParentTopLeft(frame, 10, -12);
    portrait = gx::Sprite::create(AvatarItem::kDefaultPortrait);
    addChild(portrait, 0);
    LayoutUtil::layoutCenter(portrait, frame, 0, 2);
    // In the game's font: the desktop has no system "Arial", and the engine's fallback would set
    // the names apart from every other text.
    nameLabel = screenkit::label("", 20);
    addChild(nameLabel, 2);
    scoreLabel = screenkit::label("0", 24);
    addChild(scoreLabel, 2);
    placeTexts();
    badge = gx::Sprite::create(badgePicture(3));
    addChild(badge, 3);
    LayoutUtil::layoutParentTopLeft(badge, 3, -20);
    rankLabel = screenkit::label("", 24);
    badge->addChild(rankLabel);
    LayoutUtil::layoutParentCenter(rankLabel, 0, 0);
    return true;
}

void LeaderboardItem::showPortrait(const std::string& path) {
    const gx::Vec2 at = portrait->getPosition();
    portrait->removeFromParent();
    portrait = AvatarItem::portrait(path);  // the default when the picture cannot be read
    const float w = portrait->getContentSize().width;
    if (!path.empty() && w > 0) portrait->setScale(62 / w);
    addChild(portrait, 0);
    portrait->setPosition(at);
}

void LeaderboardItem::setData(const User& user, int rank, int level) {
    const bool own = user.getFacebookId() == UserData::getInstance()->getFacebookId();
    const gx::Color3B colour = own ? kOwnColour : gx::Color3B::white();
    nameLabel->setString(cutName(user.getFacebookName()));
    nameLabel->setColor(colour);
    scoreLabel->setString(std::to_string(user.getHighScore(level)));
    scoreLabel->setColor(colour);
    badge->setTexture(badgePicture(rank));
    rankLabel->setString(std::to_string(rank + 1));
    rankLabel->setVisible(rank >= 3);
    showPortrait(user.getFacebookPicPath());
    placeTexts();
}

void LeaderboardItem::placeTexts() {
    // By their centres: the game font's line boxes are taller than the letters, and stacked by
    // their boxes the score would fall out of the 148-high cell.
    const float below = frame->getBoundingBox().getMinY();
    // A wide name shrinks to stay inside the cell, centred under the frame as the others are.
    const float room = 2 * std::min(frame->getPositionX(), kWidth - frame->getPositionX()) - 4;
    const float nameWidth = nameLabel->getContentSize().width;
    nameLabel->setScale(nameWidth > room && room > 0 ? room / nameWidth : 1.0f);
    nameLabel->setPosition(frame->getPositionX(), below - 11);
    scoreLabel->setPosition(frame->getPositionX(), below - 35);
}
