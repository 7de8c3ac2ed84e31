// What a player sees of the running screen, read for the scenario runner and the bot: which
// screen it is, the dialogs open on it, the buttons a finger could press now, and the map's state.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace gx {
class Node;
}

namespace scenario {

struct OpenDialog {
    std::string type;  // start, target, win, lose, buy, refill, restart, leave
    int tag = -1;
    int z = 0;
};

struct PressableButton {
    std::string id;  // the button's name ("cover.guest", "level.12", "win.next", "buy.giveup")
    gx::Vec2 point;  // where a finger lands on it, in window design units
};

struct MapView {
    std::vector<int> open;   // the open levels, in level order
    std::vector<int> stars;  // the stars each open level shows
    int playerLevel = 0;     // the level the player's marker stands on
    float scroll = 0;        // how far the map is scrolled up from its bottom
    std::string countdown;   // the head bar's countdown ("FULL", "29:59"; "" when none shows)
    bool plus = false;       // the refill "+" shows
    std::string lives;       // the lives count the head bar shows
    std::string leaves;      // the leaves count the head bar shows
    float leavesScale = 1;   // and its scale (smaller for long counts)
};

struct ScreenView {
    // cover, loading, map, play; "fading" while a change runs, "none" before the first screen.
    std::string screen = "none";
    std::vector<OpenDialog> dialogs;  // in drawing order: the newest on top last
    std::vector<PressableButton> buttons;
    bool onMap = false;
    MapView map;
    bool onLoading = false;
    int loaded = 0, total = 0;  // the loading screen's assets loaded so far, of its lists' total
};

ScreenView readScreen();

// The topmost open dialog of the running screen (it takes every touch), or nullptr.
gx::Node* topmostDialog();

// The pressable button `id`; false when no button of that id can be pressed now.
bool findButton(const ScreenView& view, const std::string& id, gx::Vec2& point);

}  // namespace scenario
