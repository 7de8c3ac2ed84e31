// The play screen's slide-out menu: a panel waiting just outside the board's right edge with the
// Facebook button, restart, back to the map and four switches. Nothing in the game slides it in;
// slideIn() is what a control for it would call (the scenario runner's `playmenu`).
#pragma once

#include "engine/scene/Layer.h"

class GlimPlayingScene2;

namespace gx {
class MenuItemImage;
}

class GlimPlayMenuLayer : public gx::Layer {
public:
    // Built for `board` and placed against its right edge, moved right by its own width.
    static GlimPlayMenuLayer* create(GlimPlayingScene2* board);
    bool init() override;

    void restartCallback(gx::Ref* sender);
    void backCallback(gx::Ref* sender);
    void voiceCallback(gx::Ref* sender);
    void musicCallback(gx::Ref* sender);
    void notificationCallback(gx::Ref* sender);
    void vibrationCallback(gx::Ref* sender);
    void facebookCallback(gx::Ref* sender);

    // The board slides left by the window width less the strip kept, and the strip (tag 101)
    // slides it back when tapped.
    void slideIn();
    void slideOut();
    bool isShown() const { return m_shown; }

    static constexpr float kStrip = 94;    // the strip of board left showing while the menu is in
    static constexpr int kStripTag = 101;  // the touch layer over that strip

    explicit GlimPlayMenuLayer(GlimPlayingScene2* board) : m_board(board) {}

private:
    void showSwitch(gx::MenuItemImage* button, bool on);
    GlimPlayingScene2* m_board;  // the parent
    bool m_shown = false;
    gx::MenuItemImage* m_facebook = nullptr;
    gx::MenuItemImage* m_voice = nullptr;
    gx::MenuItemImage* m_music = nullptr;
    gx::MenuItemImage* m_notification = nullptr;
    gx::MenuItemImage* m_vibration = nullptr;
};
