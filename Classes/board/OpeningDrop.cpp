// The opening drop that starts a level (pieces fall into place, ice appears, the first deadlock
// check), and the fall animations it shares with gravity.
#include <algorithm>

#include "board/GlimCoverLayer.h"
#include "board/GlimPlayingScene2.h"
#include "board/rules/LessonRules.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/nodes/NineSliceSprite.h"
#include "progress/GameDataSaver.h"
#include "shell/LayoutUtil.h"

namespace {
// Every piece is sent to its cell, the ice is shown and input is locked; 0.4 s later reset() makes
// sure the board holds a pair. startOpeningDropIfPending is the guarded way in: it tests the two
// flags that initDrop sets, so it cannot start a second drop. initDrop also puts up the lesson
// cover when the level has one. Both fall animations take their length from fallSeconds.
constexpr float kOpeningFall = 400;

// A fall of one window height takes one second.
float fallSeconds(float fromY, float toY, float windowHeight) {
    if (windowHeight <= 0) return 0;
    // Falling from 600 to 200 in a window 800 high takes 0.5 s; a target above the start gives 0,
    // not a negative time.
    return std::max(0.0f, (fromY - toY) / windowHeight);
}
}  // namespace

void GlimPlayingScene2::initDrop() {
    openingDropPending = false;
    openingDropDone = true;
    ++openingDrops;
    for (GlimSprite* piece : dots) {
        const gx::Vec2 rest = cellPosition(piece->row, piece->col);
        runDropAction(piece, rest + gx::Vec2(0, kOpeningFall), rest);
    }
    for (IceGridSprite* ice : iceGrids) ice->setVisible(true);

    pauseBoardInput(true);
    runAction(gx::Sequence::create(gx::DelayTime::create(0.4f), gx::CallFunc::create([this] {
                                       reset();
                                       // A count in this range means reset() shuffled and found a
                                       // pair, so the full check follows once the 0.2 s slide is
                                       // over. Zero means nothing moved; a higher count means the
                                       // level is already lost.
                                       if (resetCount >= 1 && resetCount <= kMaxShuffles) {
                                           resetCount = 0;
                                           runAction(gx::Sequence::create(
                                               gx::DelayTime::create(0.2f),
                                               gx::CallFunc::create([this] { checkAndRearrange(); })));
                                       }
                                   }),
                                   gx::CallFunc::create([this] { resumeBoardInput(true); })));
    addLessonCover();
}

void GlimPlayingScene2::addLessonCover() {
    const rules::LessonInfo* lesson = rules::lessonForLevel(level);
    if (!lesson || coverLayer) return;
    if (rules::guideFlag(GameDataSaver::getInstance()->getGuideProgress(), lesson->flag)) return;
    // The inner rectangle leaves a 20 unit border on each side (20 + 30 + 20 = 70), which keeps
    // its shape while the middle stretches to the lesson's size.
    gx::NineSliceSprite* hole = gx::NineSliceSprite::create(GlimCoverLayer::kHolePicture,
                                                            gx::Rect(0, 0, 70, 70), gx::Rect(20, 20, 30, 30));
    hole->setContentSize({lesson->holeWidth, lesson->holeHeight});
    addChild(hole, 10);
    if (lesson->atToolBar) {
        // Over the tool button the lesson teaches.
        LayoutUtil::layoutParentBottom(hole, lesson->dx, lesson->dy);
    } else {
        hole->setPosition(origin + gx::Vec2(lesson->dx, lesson->dy));
    }
    GlimCoverLayer* cover = GlimCoverLayer::create(hole);
    if (!cover) {
        // The hole is already a child of the board, so it must go too, or its picture would stay
        // without a cover.
        hole->removeFromParent();
        return;
    }
    addChild(cover, 10);
    coverLayer = cover;
}

bool GlimPlayingScene2::startOpeningDropIfPending() {
    // With a target dialog on the board, closing the dialog starts the drop.
    if (!openingDropPending || openingDropDone || targetDialog) return false;
    initDrop();
    return true;
}

void GlimPlayingScene2::runDropAction(GlimSprite* piece, const gx::Vec2& from, const gx::Vec2& to) {
    piece->stopAllActions();
    // The start point only sets the duration; the piece is not moved to it here.
    const float duration = fallSeconds(from.y, to.y, windowSize().height);
    piece->runAction(gx::EaseBounceOut::create(gx::MoveTo::create(duration, to)));
}

void GlimPlayingScene2::runSlopeDropAction(GlimSprite* piece, const gx::Vec2& from, const gx::Vec2& via,
                                           const gx::Vec2& to) {
    piece->stopAllActions();
    const float height = windowSize().height;
    // Only the last leg bounces. Each leg is timed by its height alone, so sideways travel adds no
    // time.
    piece->runAction(gx::Sequence::create(
        gx::MoveTo::create(fallSeconds(from.y, via.y, height), via),
        gx::EaseBounceOut::create(gx::MoveTo::create(fallSeconds(via.y, to.y, height), to))));
}
