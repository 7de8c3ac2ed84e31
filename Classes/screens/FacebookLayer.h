// The strip along the bottom of the start and win dialogs: an invitation to connect while nobody
// is logged in, else the level's leaderboard with the buttons to the player's and the first entry.
#pragma once

#include "screens/BaseLayer.h"

namespace gx {
class Label;
class Menu;
}  // namespace gx

class LeaderboardLayer;

class FacebookLayer : public BaseLayer {
public:
    static constexpr float kHeight = 190;

    static FacebookLayer* create(int level);
    explicit FacebookLayer(int level) : m_level(level) {}
    bool init() override;
    // Fills the strip once more when the portraits have come, then stops listening.
    void onEnter() override;
    void onExit() override;

    void updateData();
    void menuFacebookConnectCallback(gx::Ref* sender);
    void menuMeCallback(gx::Ref* sender);
    void menuNo1Callback(gx::Ref* sender);

    LeaderboardLayer* leaderboard() const { return m_leaderboard; }
    gx::Label* invitation() const { return m_invitation; }
    gx::Menu* connectMenu() const { return m_connectMenu; }
    gx::Menu* jumpMenu() const { return m_jumpMenu; }

private:
    int m_level;
    LeaderboardLayer* m_leaderboard = nullptr;
    gx::Label* m_invitation = nullptr;
    gx::Menu* m_connectMenu = nullptr;
    gx::Menu* m_jumpMenu = nullptr;
};
