// The power-up tools on the board: the touch that applies the armed tool, the four effects with
// their timings, and the scissors' eating tick. The hammer, the scissors and the wand end in the
// ordinary clear step (with their flag still set, so no move is used); the bomb in the post-move
// check, which blasts it.
#include "board/GlimBottomLayer.h"
#include "board/GlimPlayingScene2.h"
#include "board/PieceArt.h"
#include "board/rules/ToolRules.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "shell/AudioUtil.h"

namespace {

// The scissors' mouth is added under this tag and looked up by it on each eating tick, so its
// absence is also the sign that the eating is over.
constexpr int kMouthTag = 21;
constexpr int kEffectZ = 10;
constexpr const char* kEatKey = "dotEatUpdate";

}  // namespace

// True when the armed tool was applied. On false nothing has changed: input still runs, no counter
// has moved and the tool stays armed for another tap.
bool GlimPlayingScene2::applyTool(GlimSprite* target) {
    rules::Tool tool;
    // The flags are tried in a fixed order, so if two are set the bomb wins over the wand, the
    // wand over the scissors and the scissors over the hammer.
    if (canMakeBomb) {
        tool = rules::Tool::Bomb;
    } else if (canRemoveAll) {
        tool = rules::Tool::Wand;
    } else if (canRemoveRow) {
        tool = rules::Tool::Scissors;
    } else if (canRemoveOne) {
        tool = rules::Tool::Hammer;
    } else {
        return false;
    }
    if (!target || !rules::isToolTarget(tool, target->kind, target->selected, target->colorId)) return false;

    // Until the turn ends nothing else may start: not this touch's lift, not another tool.
    pauseBoardInput(false);
    if (bottomLayer) {
        if (gx::EventDispatcher* dispatcher = getEventDispatcher())
            dispatcher->pauseEventListenersForTarget(bottomLayer, true);
    }
    switch (tool) {
        case rules::Tool::Bomb:
            applyBombTool(target);
            break;
        case rules::Tool::Wand:
            applyWand(target);
            break;
        case rules::Tool::Scissors:
            applyScissors(target);
            break;
        case rules::Tool::Hammer:
            applyHammer(target);
            break;
    }
    return true;
}

void GlimPlayingScene2::applyBombTool(GlimSprite* target) {
    // The mark has to be in place before checkAndRearrange runs 0.2 s later, or the check would
    // find no bomb to blast. canMakeBomb is dropped here at once, while the other three tools
    // leave their flag set for the clear step.
    target->isBomb = true;
    target->setPicture(pieceart::kBlackBomb);
    addBombAnimation(target);
    canMakeBomb = false;
    ++tempToolBomb;
    if (bottomLayer) bottomLayer->decToolOfIndex(static_cast<int>(rules::Tool::Bomb), 1);
    // Counted from the tap, the check runs at 0.2 s and the poison spreads at 0.6 s, with
    // updatePoison straight after the spread.
    runAction(gx::Sequence::create(
        gx::DelayTime::create(0.2f), gx::CallFunc::create([this] { checkAndRearrange(); }),
        gx::DelayTime::create(0.4f), gx::CallFunc::create([this] { spreadPoison(); }),
        gx::CallFunc::create([this] {
            updatePoison();
            // The check counted this blast with the loop bombs.
            --tempBombs;
        })));
}

void GlimPlayingScene2::applyWand(GlimSprite* target) {
    selectedDots.push_back(target);
    // Just the tapped piece is added to the list; clearColor and linkColor carry the rest of the
    // request, so both must be set before onTouchEnded runs at 0.7 s.
    clearColor = true;
    linkColor = target->getColor();
    gx::Node* effect = gx::Node::create();
    effect->setPosition(target->getPosition());
    addChild(effect, kEffectZ);
    addArmature(effect, "daochu/magicstick", gx::Vec2(0, 0), false);
    runAction(gx::Sequence::create(gx::DelayTime::create(0.7f), gx::CallFunc::create([this, effect] {
                                       effect->removeFromParent();
                                       AudioUtil::playSound("music/30-magicstick.mp3");
                                       onTouchEnded(nullptr, nullptr);
                                   })));
    ++tempMagic;
    if (bottomLayer) bottomLayer->decToolOfIndex(static_cast<int>(rules::Tool::Wand), 1);
}

void GlimPlayingScene2::applyScissors(GlimSprite* target) {
    // Walking the columns upwards puts the leftmost piece at the front of selectedDots and the
    // rightmost at the back, which the mouth's start and end below rely on. The list must be empty
    // on entry for that to hold.
    for (int c = 0; c < columns; ++c) {
        GlimSprite* piece = dotAt(target->row, c);
        if (piece && rules::scissorsTakes(piece->kind, piece->colorId, piece->isVisible()))
            selectedDots.push_back(piece);
    }
    // The target itself is always taken, so the row is never empty.
    const gx::Vec2 start = selectedDots.front()->getPosition() - gx::Vec2(30, 0);
    // The path overshoots the row at both ends so that the outer pieces are passed in full. With
    // the first piece at x 50 and the last at 400, the mouth runs from 20 to 460.
    const gx::Vec2 end = selectedDots.back()->getPosition() + gx::Vec2(60, 0);
    gx::Node* mouth = gx::Node::create();
    mouth->setPosition(start);
    addChild(mouth, kEffectZ, kMouthTag);
    gx::Node* scissors = addArmature(mouth, "jiandao", gx::Vec2(0, 0), true);
    scissors->setScale(0.8f);
    scissors->setAnchorPoint({0.8f, 0.5f});
    // A path of 440 units in 2 s moves the mouth about 11 units per tick, a step small enough that
    // its position lands inside each piece on the way.
    schedule([this](float dt) { dotEatUpdate(dt); }, 0.05f, kEatKey);
    toolSoundId = AudioUtil::playSound("music/29-bigmouth.mp3", true);
    mouth->runAction(gx::MoveTo::create(2.0f, end));
    runAction(gx::Sequence::create(gx::DelayTime::create(2.0f), gx::CallFunc::create([this] {
                                       // Removing the mouth also ends the eating: the next tick
                                       // misses it and unschedules itself. The clear comes last,
                                       // once the sound has been stopped and its id reset.
                                       removeChildByTag(kMouthTag);
                                       AudioUtil::stopEffect(toolSoundId);
                                       toolSoundId = 0;
                                       onTouchEnded(nullptr, nullptr);
                                   })));
    ++tempScissors;
    if (bottomLayer) bottomLayer->decToolOfIndex(static_cast<int>(rules::Tool::Scissors), 1);
}

// Hides a piece once the mouth's position lies inside its box. The piece stays in selectedDots,
// because the clear at the end of the sequence still has to take it off the board.
void GlimPlayingScene2::dotEatUpdate(float /*dt*/) {
    gx::Node* mouth = getChildByTag(kMouthTag);
    if (!mouth) {
        unschedule(kEatKey);
        return;
    }
    const gx::Vec2 at = mouth->getPosition();
    for (GlimSprite* piece : selectedDots)
        if (piece->getBoundingBox().containsPoint(at)) piece->setVisible(false);
}

void GlimPlayingScene2::applyHammer(GlimSprite* target) {
    gx::Node* effect = gx::Node::create();
    effect->setPosition(target->getPosition());
    addChild(effect, kEffectZ);
    addArmature(effect, "chuizi", gx::Vec2(0, 0), false)->setLocalZOrder(2);
    selectedDots.push_back(target);
    ++tempHammers;
    if (bottomLayer) bottomLayer->decToolOfIndex(static_cast<int>(rules::Tool::Hammer), 1);
    const gx::Color3B tint = target->getColor();
    const std::string burst = rules::hammerBurstName(target->colorId, tint.r, tint.g, tint.b);
    // The blow lands at 0.45 s, when the piece disappears and the burst starts; the clear follows
    // 0.7 s later, at 1.15 s. The burst hangs on the same node as the hammer, so removing that
    // node takes both away. The name is captured by value, as the local is gone by then.
    runAction(gx::Sequence::create(gx::DelayTime::create(0.45f),
                                   gx::CallFunc::create([this, effect, target, burst] {
                                       AudioUtil::playSound("music/28-hammer.mp3");
                                       target->setVisible(false);
                                       addArmature(effect, burst, gx::Vec2(0, 0), false);
                                   }),
                                   gx::DelayTime::create(0.7f), gx::CallFunc::create([this, effect] {
                                       effect->removeFromParent();
                                       onTouchEnded(nullptr, nullptr);
                                   })));
}

void GlimPlayingScene2::refreshToolButtons() {
    if (bottomLayer) bottomLayer->updateLayer();
}
