// The scrolling map's content: 24 background pictures, the decorations, the snow, the 100 level
// buttons and the portrait markers, in a layer as tall as the map.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Layer.h"
#include "screens/MapRules.h"

namespace gx {
class EventListenerTouchOneByOne;
class Node;
class Sprite;
}  // namespace gx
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

    // Whether the decorations stand still because nothing touched the screen for a while.
    bool isResting() const { return m_resting; }
    // Seconds without a touch before the map rests (30; benchmarks shorten the wait).
    static void setRestAfter(float seconds);
    static float restAfter();

    // The background rows whose pictures are loaded now (tests, benchmarks).
    int loadedPieceRows() const {
        int n = 0;
        for (const Piece& piece : m_pieces) n += piece.loaded ? 1 : 0;
        return n;
    }

private:
    static constexpr int kPieceRows = 12;
    static constexpr float kPieceHeight = 1024;
    static constexpr float kPieceMargin = 512;
    static constexpr int kTouchWatchPriority = -100000;
    // One row of the background: two pictures side by side, loaded only near the window.
    struct Piece {
        bool loaded = false;
        gx::Sprite* left = nullptr;
        gx::Sprite* right = nullptr;
    };

    void fill();
    // The layer's rows the window shows now, bottom and top.
    std::pair<float, float> visibleRange() const;
    void updatePieces();
    void restIfUntouched(float dt);
    void touched();
    void loadPieceRow(int row);
    void dropPieceRow(int row);
    static std::string piecePath(int number);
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
    std::array<Piece, kPieceRows> m_pieces{};
    std::vector<gx::Node*> m_moving;  // the decorations and the snow, children of this layer
    float m_untouched = 0;
    bool m_resting = false;
    gx::EventListenerTouchOneByOne* m_touchWatch = nullptr;
};
