// Small builders the screens share: labels in the game font, nine-slice panels, image buttons
// with the click sound, the pop and drop-in actions, and a dialog's z-order and type for the runner.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "engine/nodes/MenuItem.h"

class TargetConfig;

namespace gx {
class Action;
class Armature;
class Sprite;
class Label;
class Layer;
class Node;
class NineSliceSprite;
class MenuItemImage;
class Menu;
}  // namespace gx

namespace screenkit {

constexpr const char* kFont = "fonts/HAMRFAT.TTF";
constexpr const char* kClick = "music/01-btn.mp3";

// A dialog leaving the screen (closed, or gone with its screen) is no longer open: it leaves the
// open-dialog list if it is listed there. Safe to call from the dialog's onExit.
void forgetDialog(gx::Layer* dialog);
// A layer at `z` in `dialog` that swallows every touch, so that nothing beneath the dialog sees
// one, and calls `outside` when a tap ends outside `panel`. Put the dialog's buttons above `z`:
// they see their touches first.
gx::Layer* outsideTapLayer(gx::Layer* dialog, gx::Node* panel, int z, std::function<void()> outside);
// A menu covering `node` (its size, at its origin), added to it at `z`: the buttons then stand
// where they are laid out inside the node.
gx::Menu* menuOver(gx::Node* node, int z = 0);
// Takes a dialog off the screen and off the open-dialog list. It may be inside its own handler and
// the list may hold its last reference, so it is kept alive across the removal; with
// `untilFrameEnds` it stays alive until the frame ends (a second tap of that frame finds it closed).
void takeDown(gx::Layer* dialog, bool untilFrameEnds = false);
// The window point `gap` below the middle of the panel's bottom edge: the scenario runner's "tap
// outside" of a dialog.
gx::Vec2 belowPanel(const gx::Layer* dialog, const gx::Node* panel, float gap);
// A picture, or nullptr (logged) when it cannot be read: a missing picture is never shown.
gx::Sprite* picture(const std::string& path);
// An armature of the loaded exports (a development entry that skipped the loading screen loads
// them now), or nullptr (logged) when none of that name exists: a missing animation is never shown.
gx::Armature* armature(const std::string& name);
// A label in the game font, white unless told, centred on its position.
gx::Label* label(const std::string& text, float size, gx::Color3B colour = gx::Color3B::white());
// A text wider than `width` goes on two lines, broken at the space nearest its middle and centred,
// and shrinks if it is still too wide.
void fitWidth(gx::Label* label, float width);
// A panel cut from a picture 56 wide: source (0, 0, 56, h), centre (20, 0, 16, h), stretched to `size`.
gx::NineSliceSprite* panel(const std::string& picture, float h, const gx::Size& size);
// An image button showing the same picture in both states, named `id` for the scenario runner.
gx::MenuItemImage* button(const std::string& picture, const std::string& id,
                          const gx::MenuCallback& callback);
// A target's picture as the dialogs show it: the ice for an ice target, else the piece's colour.
gx::Sprite* targetIcon(const TargetConfig& target);
// Scale 0 -> 1.2 in 0.15 s -> 1.0 in `settle` s.
gx::Action* popIn(float settle = 0.1f);
// The panel's drop: (0, -800) in 0.2 s, (0, -50) in 0.1 s, (0, 50) in 0.15 s.
gx::Action* dropIn();

// What every dialog tells the scenario runner: its type, and the taps a player could make on it
// that are no button (a tap outside the panel, anywhere on the target dialog), as window points.
class DialogKind {
public:
    virtual ~DialogKind() = default;
    virtual std::string dialogType() const = 0;
    // False once the dialog has started to close (it may still be falling away).
    virtual bool isOpen() const { return true; }
    virtual std::vector<std::pair<std::string, gx::Vec2>> tapPoints() const { return {}; }
};

}  // namespace screenkit
