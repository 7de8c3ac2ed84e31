// The settings panel of the map's bottom bar and of the play screen's: the social login button
// (or the player's portrait), the panel's own buttons, and the sound and music switches.
#pragma once

#include "engine/scene/Layer.h"
#include "screens/ScreenKit.h"

namespace gx {
class MenuItemImage;
class NineSliceSprite;
class Sprite;
}  // namespace gx

// Contract: open() adds a full-window layer at z 100 (tag 100) to `parent`, listed as an open
// dialog. Buttons: "settings.facebook", "settings.sound", "settings.music",
// "settings.colourblind", "settings.notification", "settings.vibration", "settings.statistics",
// "settings.handbook", and on the map "settings.back" (to the cover), in play "settings.restart" and
// "settings.leave" (their questions replace the panel). The switches flip the save record's own values; the
// handbook opens over the panel, listed as an open dialog, and closing it (Home or Back) shows the panel
// again. While the panel is on screen it observes the social login and the picture download; leaving the
// screen stops both, so no notification reaches its freed nodes.
class SettingsPanel : public gx::Layer, public screenkit::DialogKind {
public:
    enum class Screen { Map, Play };

    static SettingsPanel* open(gx::Node* parent, Screen screen);
    explicit SettingsPanel(Screen screen) : m_screen(screen) {}
    ~SettingsPanel() override;
    bool init() override;
    void onExit() override;

    void facebookCallback();
    void backCallback();
    void restartCallback();
    void voiceCallback();
    void musicCallback();
    void notificationCallback();
    void vibrationCallback();
    void colourBlindCallback();
    void handbookCallback();
    void statisticsCallback();
    void onFacebookLogin();
    void onFacebookPicDownloaded();
    void close();

    std::string dialogType() const override {
        return m_screen == Screen::Map ? "settings.map" : "settings.play";
    }
    bool isOpen() const override { return !m_closed; }
    std::vector<std::pair<std::string, gx::Vec2>> tapPoints() const override;

    // What the switches show now (the scenario runner's dump).
    struct Shown {
        bool sound = false, music = false, colourBlind = false, notification = false, vibration = false;
        bool statistics = false;
    };
    const Shown& shown() const { return m_shown; }

private:
    void showIdentity();
    void placeColumn();
    // One button or label of the column, laid below its target (nullptr: the identity row).
    struct Placement {
        gx::Node* node;
        gx::Node* target;
        float dx, dy;
    };
    std::vector<Placement> m_column;
    gx::Label* m_name = nullptr;
    void showSwitch(gx::MenuItemImage* button, bool on, bool& shown);
    void stopObserving();
    Screen m_screen;
    bool m_closed = false;
    gx::NineSliceSprite* m_panel = nullptr;
    gx::MenuItemImage* m_facebook = nullptr;
    gx::Sprite* m_portraitFrame = nullptr;
    gx::MenuItemImage* m_voice = nullptr;
    gx::MenuItemImage* m_music = nullptr;
    gx::MenuItemImage* m_colourBlind = nullptr;
    gx::MenuItemImage* m_notification = nullptr;
    gx::MenuItemImage* m_vibration = nullptr;
    gx::MenuItemImage* m_statistics = nullptr;
    Shown m_shown;
};
