// The lesson cover of the ten lesson levels: darkens the window around a frame (the hole) that
// the board puts over a few cells or a tool button, shows a moving finger, lets touches reach the
// board only inside the hole, moves the hole on as the lesson goes, and once the lesson is done
// sets the level's guide flag, saves, and removes itself and the hole.
#pragma once

#include <array>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace gx {
class Event;
class EventListenerTouchOneByOne;
class LayerColor;
class NineSliceSprite;
class Sprite;
class Touch;
}  // namespace gx

class GlimPlayingScene2;

// Contract:
// - A window-sized layer, a child of the play board at z 10 (above the bars); the hole is the
//   board's child too. The cover keeps the hole alive while it exists.
// - Each touch reaches the cover before the board. After each of the cover's steps the touch is
//   either held (the board does not see it) or passed on; it keeps the last setting until a step
//   changes it.
// - While the board's own listener is paused (a move, a tool or the opening drop at work) a new
//   touch is left alone entirely: the link or row the board is clearing stays as it is.
// - Finishing the lesson removes the cover from the board inside its touch handler; the handler
//   holds a reference until it returns, so the cover is never freed while it is still running.
class GlimCoverLayer : public gx::Layer {
public:
    static constexpr int kShadeCount = 8;
    static constexpr uint8_t kShadeOpacity = 125;
    static constexpr const char* kHolePicture = "Images/tools/grid-cover.png";
    static constexpr const char* kFingerPicture = "Images/tools/finger.png";

    // The cover for `hole` (a frame already on the board), for the level MapControl says is being
    // played; nullptr when it cannot be built.
    static GlimCoverLayer* create(gx::NineSliceSprite* hole);
    explicit GlimCoverLayer(gx::NineSliceSprite* hole);
    bool init() override;
    void onEnter() override;

    // The next phase: the shades are laid out again around the hole's new place and size.
    void updateCoverLayer();

    bool onTouchBegan(gx::Touch* touch, gx::Event* event);
    void onTouchMoved(gx::Touch* touch, gx::Event* event);
    void onTouchEnded(gx::Touch* touch, gx::Event* event);

    // Where the hole is now (its centre and content size, in the board's space).
    gx::Rect holeRect() const;
    gx::NineSliceSprite* getHole() const { return hole; }
    bool isDone() const { return done; }

    // ---- Fields ----
    gx::RefPtr<gx::NineSliceSprite> hole;
    int level = 0;
    int phase = 1;
    std::array<gx::LayerColor*, kShadeCount> shades{};
    gx::Sprite* finger = nullptr;
    gx::EventListenerTouchOneByOne* listener = nullptr;
    bool done = false;

private:
    GlimPlayingScene2* board() const;
    // The point of a touch in the hole's space (the board's), and whether it is inside the hole.
    bool insideHole(gx::Touch* touch) const;
    void layoutShades();
    // Hold: the board does not see the event; pass: it does.
    void hold();
    void pass();
    // The finger's look for the first phase of this level.
    void startFinger();
    // Shows the finger at `from` moving to `to` in `seconds`, jumping back, for ever.
    void sweepFinger(const gx::Vec2& from, const gx::Vec2& to, float seconds);
    // Shows the finger still at `at`, upright.
    void restFinger(const gx::Vec2& at);
    void showFinger();
    // The hole's centre moved by (dx, dy) or put at `origin` + (dx, dy), with a new size.
    void moveHoleBy(float dx, float dy);
    void placeHole(float dx, float dy, float w, float h);
    float fingerHeight() const;
    // Empties the board's link, as a release that clears nothing leaves it.
    void dropLink();
    // The lesson of flag `flag` is done: flag set and saved, the touch passed on, hole and cover gone.
    void completeLesson(int flag);
};
