// The lesson cover: its shades and finger, the hold-or-pass touch steps of each lesson's phases,
// and finishing a lesson.
#include "board/GlimCoverLayer.h"

#include "board/GlimBottomLayer.h"
#include "board/GlimPlayingScene2.h"
#include "board/rules/LessonRules.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"

namespace {
// The tool lessons' finger lies to the right of the button, pointing up and left at it.
constexpr float kToolFingerRotation = -54;
}  // namespace

// Without a hole no cover is built, so the null checks on `hole` further down matter mainly once
// completeLesson() has let go of it.
GlimCoverLayer* GlimCoverLayer::create(gx::NineSliceSprite* hole) {
    if (!hole) return nullptr;
    return gx::createNode<GlimCoverLayer>(hole);
}

// The level is read once here, so the lesson keeps its steps even if MapControl's current level
// changes while the cover is up.
GlimCoverLayer::GlimCoverLayer(gx::NineSliceSprite* holeSprite)
    : hole(holeSprite), level(MapControl::getInstance()->getCurLevel()) {}

bool GlimCoverLayer::init() {
    if (!gx::Layer::init()) return false;
    setContentSize(gx::Director::getInstance().getWinSize());
    // layoutShades() places each shade by its centre, so the anchor has to be the middle and has
    // to count for positioning. The zero size is only a start; layoutShades() below gives the real
    // one.
    for (gx::LayerColor*& shade : shades) {
        shade = gx::LayerColor::create(gx::Color4B(0, 0, 0, kShadeOpacity), 0, 0);
        shade->setIgnoreAnchorPointForPosition(false);
        shade->setAnchorPoint({0.5f, 0.5f});
        addChild(shade);
    }
    layoutShades();
    finger = gx::Sprite::create(kFingerPicture);
    addChild(finger);
    startFinger();
    return true;
}

// A node can enter the scene more than once. The early return keeps a second entry from
// registering a second listener, which would run every lesson step twice for one touch.
void GlimCoverLayer::onEnter() {
    gx::Layer::onEnter();
    if (listener) return;
    listener = gx::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);  // hold until a step says otherwise
    listener->onTouchBegan = [this](gx::Touch* t, gx::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](gx::Touch* t, gx::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](gx::Touch* t, gx::Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

GlimPlayingScene2* GlimCoverLayer::board() const { return dynamic_cast<GlimPlayingScene2*>(getParent()); }

// The origin returned is the hole's centre, not its lower left corner: a 70 x 70 hole centred at
// (300, 500) gives {300, 500, 70, 70}. That suits shadeRects(), but a hit test needs the bounding
// box, as in insideHole().
gx::Rect GlimCoverLayer::holeRect() const {
    if (!hole) return {};
    const gx::Vec2 at = hole->getPosition();
    const gx::Size size = hole->getContentSize();
    return {at.x, at.y, size.width, size.height};
}

bool GlimCoverLayer::insideHole(gx::Touch* touch) const {
    if (!hole || !touch) return false;
    gx::Node* space = hole->getParent();
    const gx::Vec2 point = space ? space->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return hole->getBoundingBox().containsPoint(point);
}

// Shade i takes rectangle i, so shadeRects() must not return more rectangles than there are shades
// (kShadeCount).
void GlimCoverLayer::layoutShades() {
    const gx::Size window = getContentSize();
    const gx::Rect h = holeRect();
    const auto rects =
        rules::shadeRects(window.width, window.height, h.origin.x, h.origin.y, h.size.width, h.size.height);
    for (size_t i = 0; i < rects.size(); ++i) {
        shades[i]->setContentSize({rects[i].w, rects[i].h});
        shades[i]->setPosition(rects[i].cx, rects[i].cy);
    }
}

// The shades are laid out from the hole as it stands, so callers move and resize it before calling
// this. The phase starts at 1, and one call makes it 2, which is what the touch steps test for.
void GlimCoverLayer::updateCoverLayer() {
    ++phase;
    layoutShades();
}

void GlimCoverLayer::hold() {
    if (listener) listener->setSwallowTouches(true);
}

void GlimCoverLayer::pass() {
    if (listener) listener->setSwallowTouches(false);
}

float GlimCoverLayer::fingerHeight() const { return finger ? finger->getContentSize().height : 0; }

void GlimCoverLayer::showFinger() {
    if (finger) finger->setVisible(true);
}

// MoveTo ends at a fixed point, so each round needs the Place to jump back; without it the finger
// would stay at `to` after the first sweep. Earlier actions are stopped first, or two of them
// would pull at the same position.
void GlimCoverLayer::sweepFinger(const gx::Vec2& from, const gx::Vec2& to, float seconds) {
    if (!finger) return;
    finger->stopAllActions();
    finger->setRotation(0);
    finger->setPosition(from);
    finger->setVisible(true);
    finger->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::MoveTo::create(seconds, to), gx::Place::create(from))));
}

void GlimCoverLayer::restFinger(const gx::Vec2& at) {
    if (!finger) return;
    finger->stopAllActions();
    finger->setRotation(0);
    finger->setPosition(at);
    finger->setVisible(true);
}

// Positions are taken from the hole's centre, with y lowered by a third of the finger's height: a
// finger 90 high is put 30 below the centre. onTouchEnded() applies the same shift for later
// phases.
void GlimCoverLayer::startFinger() {
    if (!finger || !hole) return;
    const gx::Vec2 h = hole->getPosition();
    const float y = h.y - fingerHeight() / 3;
    switch (level) {
        case 1:
        case 11:
        case 61:
            sweepFinger({h.x - 42, y}, {h.x + 52, y}, 2);
            break;
        case 4:
        case 8: {
            // A square traced clockwise round the loop to close.
            const bool big = level == 8;
            // Level 8 traces a square of 150 (70 + 80), two cell spacings; level 4 one of 74 (32 +
            // 42), about one spacing. Halving the time for the small one keeps the speed nearly
            // equal, 150 against 148 units a second.
            const float left = big ? -70 : -32, right = big ? 80 : 42, up = big ? 75 : 37;
            const float seconds = big ? 1 : 0.5f;
            const gx::Vec2 p1(h.x + left, y + up), p2(h.x + right, y + up), p3(h.x + right, y - up),
                p4(h.x + left, y - up);
            finger->setPosition(p1);
            // In the first round the move to p1 covers no distance, so the finger waits there for
            // one step. In later rounds the same move draws the closing side from p4 back to p1.
            finger->runAction(gx::RepeatForever::create(
                gx::Sequence::create(gx::MoveTo::create(seconds, p1), gx::MoveTo::create(seconds, p2),
                                     gx::MoveTo::create(seconds, p3), gx::MoveTo::create(seconds, p4))));
            break;
        }
        case 12:
        case 19:
        case 27:
        case 31:
            finger->setPosition(h.x + 80, y + 30);
            finger->setRotation(kToolFingerRotation);
            break;
        case 53:
            sweepFinger({h.x + 5, y + 47.5f}, {h.x + 5, y - 47.5f}, 2);
            break;
        default:
            finger->setPosition(h.x, y);
            break;
    }
}

void GlimCoverLayer::moveHoleBy(float dx, float dy) {
    if (hole) hole->setPosition(hole->getPosition() + gx::Vec2(dx, dy));
}

// The offset counts from the board's origin, the centre of cell (0, 0), in steps of 75: (225, 150)
// is column 3, row 2.
void GlimCoverLayer::placeHole(float dx, float dy, float w, float h) {
    if (!hole) return;
    GlimPlayingScene2* b = board();
    const gx::Vec2 origin = b ? b->origin : gx::Vec2(0, 0);
    hole->setContentSize({w, h});
    hole->setPosition(origin + gx::Vec2(dx, dy));
}

void GlimCoverLayer::dropLink() {
    GlimPlayingScene2* b = board();
    if (!b) return;
    b->selectedDots.clear();
    // The board may never see this release (the last move was held): no line may stay drawn.
    b->linking = false;
    b->drawLink();
}

bool GlimCoverLayer::onTouchBegan(gx::Touch* touch, gx::Event* /*event*/) {
    gx::RefPtr<GlimCoverLayer> keep(this);
    GlimPlayingScene2* b = board();
    // Returning false leaves the touch unclaimed, so none of its moves or its release come here.
    // This has to precede the resets below, which would otherwise empty a link the board is still
    // clearing.
    if (done || !b || !b->touchListener || b->touchListener->isPaused()) return false;

    // Each touch starts from an empty link. A `clearColor` left from an earlier touch would make
    // the loop lessons of levels 4 and 8 accept an open link on release.
    b->clearColor = false;
    b->linking = false;
    if (!b->selectedDots.empty()) b->selectedDots.clear();

    // A touch outside the hole is claimed all the same, so that onTouchMoved() can start passing
    // it once it slides inside. The finger stays visible because this returns before hiding it.
    if (!insideHole(touch)) {
        hold();
        return true;
    }
    const bool toolLesson = level == 12 || level == 19 || level == 27 || level == 31;
    // In phase 1 the hole lies over the tool button, and the cover calls the button's callback
    // itself.
    if (toolLesson && phase == 1) {
        if (GlimBottomLayer* bar = b->bottomLayer) {
            switch (level) {
                case 12:
                    bar->chuiziCallback(nullptr);
                    break;
                case 19:
                    bar->dazuiCallback(nullptr);
                    break;
                case 27:
                    bar->mofabangCallback(nullptr);
                    break;
                case 31:
                    bar->bombCallback(nullptr);
                    break;
            }
        }
        // The tap has already been acted on, so it is held back from the button beneath, which
        // would otherwise handle it a second time.
        hold();
    } else if (level == 31 && phase == 2) {
        // The bomb lesson ends on the press, not on the release as the other tool lessons do.
        // completeLesson() switches to passing, so the board can still take this touch with the
        // tool armed. The finger goes with the cover and needs no hiding.
        completeLesson(7);
        return true;
    } else {
        pass();
    }
    if (finger) finger->setVisible(false);
    return true;
}

// The choice is made anew on each move, so a link cannot grow through cells outside the hole, yet
// resumes when the touch comes back in. The last move's setting also governs the release unless a
// step below changes it.
void GlimCoverLayer::onTouchMoved(gx::Touch* touch, gx::Event* /*event*/) {
    if (done) return;
    if (insideHole(touch)) pass();
    else hold();
}

// The cover sees the release before the board does, so `selectedDots` still holds the link just
// drawn and its length decides whether the lesson moves on. Steps that fail leave the phase as it
// is, and the player can try again.
void GlimCoverLayer::onTouchEnded(gx::Touch* /*touch*/, gx::Event* /*event*/) {
    gx::RefPtr<GlimCoverLayer> keep(this);
    GlimPlayingScene2* b = board();
    if (done || !b) return;
    const size_t n = b->selectedDots.size();
    const float f = fingerHeight();
    auto holeAt = [this] { return hole ? hole->getPosition() : gx::Vec2(0, 0); };

    switch (level) {
        case 1:
        case 11:
        case 53:
        case 61:
            // One piece or none is no link. The line is cleared here because the release may be
            // held back from the board, and the finger returns for another try.
            if (n < 2) {
                b->linking = false;
                b->drawLink();
                showFinger();
                return;
            }
            if (level == 11) return completeLesson(3);
            if (level == 61) return completeLesson(9);
            if (level == 1 && phase == 1) {
                // The last move may have left the hole and set holding; the release must still
                // reach the board for this link to be cleared.
                pass();
                // The centre moves one and a half cells right and one up, and the new height of
                // 375 covers five cells in one column. The finger then sweeps 160 either way of
                // the middle.
                moveHoleBy(112.5f, 75);
                if (hole) hole->setContentSize({70, 375});
                updateCoverLayer();
                const gx::Vec2 h = holeAt();
                sweepFinger({h.x + 5, h.y - f / 3 + 160}, {h.x + 5, h.y - f / 3 - 160}, 4);
                return;
            }
            if (level == 1 && phase == 2) return completeLesson(0);
            if (level == 53 && phase == 1) {
                pass();
                moveHoleBy(75, 75);
                updateCoverLayer();
                const gx::Vec2 h = holeAt();
                sweepFinger({h.x + 5, h.y - f / 3 + 47.5f}, {h.x + 5, h.y - f / 3 - 47.5f}, 2);
                return;
            }
            if (level == 53 && phase == 2) return completeLesson(8);
            return;
        case 4:
        case 8:
            // `clearColor` was reset when this touch began, so here it can only mean that this
            // very link closed a loop.
            if (n >= 2 && b->clearColor) return completeLesson(level == 4 ? 1 : 2);
            // Anything but the closed loop clears nothing and costs no move.
            if (n >= 2) dropLink();
            showFinger();
            return;
        case 12:
        case 19:
        case 27: {
            if (phase == 2) {
                if (n >= 1) completeLesson(level == 12 ? 4 : level == 19 ? 5 : 6);
                return;
            }
            if (phase != 1) return;
            // The press only asked for the tool. With none left the bar offers a purchase instead
            // and the flag stays clear, so the lesson waits in phase 1 until the tool is really
            // armed.
            const bool armed = level == 12   ? b->getCanRemoveOne()
                               : level == 19 ? b->getCanRemoveRow()
                                             : b->getCanRemoveAll();
            if (!armed) return;
            // In cells from the origin: the hammer's hole is on column 3, row 0. The scissors' is
            // 450 wide, six cells, and 187.5 is the middle of columns 0 to 5, on row 2. The wand's
            // is on column 4, row 1.
            if (level == 12) placeHole(225, 0, 70, 70);
            else if (level == 19) placeHole(187.5f, 150, 450, 70);
            else placeHole(300, 75, 70, 70);
            updateCoverLayer();
            const gx::Vec2 h = holeAt();
            // The scissors' finger waits at the left end of the row they will cut.
            restFinger({level == 19 ? h.x - 192.5f : h.x + 5, h.y - f / 3});
            return;
        }
        case 31: {
            // Only phase 1 is handled, since phase 2 of this level already ended in
            // onTouchBegan().
            if (phase != 1 || !b->getCanMakeBomb()) return;
            placeHole(225, 150, 70, 70);
            updateCoverLayer();
            const gx::Vec2 h = holeAt();
            restFinger({h.x + 5, h.y - f / 3});
            return;
        }
        default:
            return;
    }
}

// `done` is set first so that any later handler call returns at once. The flag is saved before
// anything is taken down, and the touch is passed so the board can finish the player's move.
// Removing the cover comes last because it may drop the last outside reference; `keep` holds the
// object until this returns.
void GlimCoverLayer::completeLesson(int flag) {
    gx::RefPtr<GlimCoverLayer> keep(this);
    done = true;
    GameDataSaver* saver = GameDataSaver::getInstance();
    rules::setGuideFlag(saver->getGuideProgress(), flag);
    saver->saveData();
    pass();
    // The board's pointer is plain and would dangle once the cover is freed. It is cleared only
    // while it still names this cover, so a newer one is not lost.
    if (GlimPlayingScene2* b = board())
        if (b->coverLayer == this) b->coverLayer = nullptr;
    if (hole) hole->removeFromParent();
    hole = nullptr;
    gx::log("lesson of level %d done (guide flag %d)", level, flag);
    removeFromParent();
}
