// The scrolling map's content: 24 background pictures, the decorations, the snow, the 100 level
// buttons and the portrait markers, in a layer as tall as the map.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/scene/Layer.h"
#include "screens/MapRules.h"

class AvatarItem;
class LevelButton;
class ScrollViewMenu;

class GlimMapLayer : public gx::Layer {
public:
    // The layer is `width` wide (the window's) and as tall as the map.
    static GlimMapLayer* create(float width);
    explicit GlimMapLayer(float width) : m_width(width) {}
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void menuLevelCallback(gx::Ref* sender);
    void menuLevelCallback2(gx::Ref* sender);
    void updateLevelButton(void* sender);
    void updateFriendPortraits(void* sender);
    void updateUserData(void* sender);
    void onFacebookLogin(void* sender);

    // Where the friends on the map come from; empty until the friends' service fills it.
    using FriendSource = std::function<std::vector<maprules::Friend>()>;
    static void setFriendSource(FriendSource source);
    // The player's own portrait file ("" for the default portrait); the default until it is set.
    using PlayerPictureSource = std::function<std::string()>;
    static void setPlayerPictureSource(PlayerPictureSource source);

    const std::vector<LevelButton*>& levelButtons() const { return m_buttons; }
    const std::map<int, AvatarItem*>& avatars() const { return m_avatars; }
    ScrollViewMenu* menu() const { return m_menu; }
    // The level the player's marker stands on (0 before the map is filled).
    int playerLevel() const { return m_playerLevel; }

private:
    void fill();
    void addDecorations();
    void buildLevelButtons();
    void buildMarkers();
    gx::Vec2 buttonOffset(int level) const;

    float m_width;
    int m_playerLevel = 0;
    bool m_filled = false;
    ScrollViewMenu* m_menu = nullptr;
    std::vector<LevelButton*> m_buttons;   // children of the menu
    std::map<int, AvatarItem*> m_avatars;  // children of the menu, by level
};
