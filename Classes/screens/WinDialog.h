// The win dialog: the level, the stars of this attempt landing one by one, the counting score,
// and share, retry and next. Showing it gives back the entry life and saves the win.
#pragma once

#include <array>

#include "screens/DialogLayer.h"

namespace gx {
class Label;
class MenuItemImage;
class NineSliceSprite;
class Sprite;
}  // namespace gx

class FacebookLayer;
class RefillDialog;

class WinDialog : public DialogLayer {
public:
    // `stars` and `score`: the attempt's stars and shown score (the head-up bar's).
    static WinDialog* create(int level, int stars, int score);
    WinDialog(int level, int stars, int score) : level(level), targetScore(score), m_stars(stars) {}
    void onEnter() override;
    void onExit() override;
    std::string dialogType() const override { return "win"; }

    void shareMenuItemCallback(gx::Ref* sender);
    void retryMenuItemCallback(gx::Ref* sender);
    void nextMenuItemCallback(gx::Ref* sender);
    // The Back key: the map.
    void backKeyCallback();
    void buyAckCallback(RefillDialog& refill);
    void particlePlayAction(gx::Sprite* star);
    void increaseCallback(float dt);
    void showAdCallback();
    // Earns every postcard the lifetime totals now reach.
    void updateAchievement();

    int level;
    gx::NineSliceSprite* panel = nullptr;
    std::array<gx::Sprite*, 3> stars{};
    gx::Label* scoreLabel = nullptr;
    int targetScore;
    int currentScore = 0;
    FacebookLayer* facebookLayer = nullptr;  // the level's leaderboard strip (tag 110)
    gx::MenuItemImage* retryButton = nullptr;
    gx::MenuItemImage* nextButton = nullptr;

protected:
    bool onInitDialog() override;

private:
    void revealStars();
    int m_stars;
    bool m_saved = false;
    bool m_leaving = false;
};
