// The handbook viewer: a full-screen pager over the nine handbook pages with Home, Back and Next.
// Nothing under it reacts while it is shown. The map's bottom bar (handbookCallback) and the
// settings panels open it through openOn().
#pragma once

#include <string>

#include "engine/scene/Layer.h"

namespace gx {
class EventListenerTouchOneByOne;
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace gx

// Contract:
// - `page` is always 1-9; Back is shown exactly when page > 1, Next exactly when page < 9.
// - Button names for the scenario runner's `press`: "handbook.home", "handbook.back",
//   "handbook.next".
// - Named "handbook" (the open-dialog list shows it by that name when it is listed).
class TutorialsLayer : public gx::Layer {
public:
    static constexpr int kPages = 9;
    static constexpr int kZOrder = 111;

    static TutorialsLayer* create();
    // A new viewer added to `parent` at z 111, as the map's bottom bar adds it; nullptr when
    // there is no parent or the viewer cannot be built.
    static TutorialsLayer* openOn(gx::Node* parent);

    bool init() override;
    void onEnter() override;
    // Leaves the open-dialog list when it is listed there (opened from a settings panel).
    void onExit() override;

    void nextCallback(gx::Ref* sender);
    void backCallback(gx::Ref* sender);
    void homeCallback(gx::Ref* sender);

    // "Images/tutorials/tutorials-<page>.jpg".
    static std::string pagePicture(int page);

    int page = 1;
    gx::Sprite* picture = nullptr;
    gx::MenuItemImage* homeButton = nullptr;
    gx::MenuItemImage* backButton = nullptr;
    gx::MenuItemImage* nextButton = nullptr;

private:
    void showPage();
    gx::EventListenerTouchOneByOne* blocker = nullptr;
};
