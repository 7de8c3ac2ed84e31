// Placeholders for the move rules (linking, clearing, gravity, poison spread, post-move check,
// outcome, tools) until their own files replace them; each one is deleted when it is written.
#include "board/GlimPlayingScene2.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"

// Until the entry rules exist: claim touches so that the first tap can start the opening drop.
void GlimPlayingScene2::onEnter() {
    gx::Layer::onEnter();
    if (touchListener) return;
    touchListener = gx::EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](gx::Touch* t, gx::Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](gx::Touch* t, gx::Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](gx::Touch* t, gx::Event* e) { onTouchEnded(t, e); };
    touchListener->onTouchCancelled = [this](gx::Touch* t, gx::Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
}
void GlimPlayingScene2::onEnterTransitionDidFinish() { gx::Layer::onEnterTransitionDidFinish(); }

bool GlimPlayingScene2::onTouchBegan(gx::Touch*, gx::Event*) {
    startOpeningDropIfPending();
    return true;
}
void GlimPlayingScene2::onTouchMoved(gx::Touch*, gx::Event*) {}
void GlimPlayingScene2::onTouchEnded(gx::Touch*, gx::Event*) {}
void GlimPlayingScene2::onTouchCancelled(gx::Touch*, gx::Event*) {}
GlimSprite* GlimPlayingScene2::getCurrentSelectSprite(const gx::Vec2&) { return nullptr; }
IceGridSprite* GlimPlayingScene2::getCurrentSelectIceGrid(const gx::Vec2&) { return nullptr; }
void GlimPlayingScene2::runSelectedAction(GlimSprite*) {}
void GlimPlayingScene2::runSelectedAllAction() {}
void GlimPlayingScene2::runRemoveSelectedChild() {}
void GlimPlayingScene2::drawLink() {}

void GlimPlayingScene2::runClearStep() {}
void GlimPlayingScene2::updateTopLayer(GlimSprite*) {}
void GlimPlayingScene2::changeIceTexture() {}
void GlimPlayingScene2::runDisappearAction(GlimSprite*) {}

void GlimPlayingScene2::removeSelectedDots() {}
void GlimPlayingScene2::updateAnchorAllowance(int) {}

void GlimPlayingScene2::spreadPoison() {}

void GlimPlayingScene2::checkAndRearrange() {}
void GlimPlayingScene2::reset() {}

void GlimPlayingScene2::judgeResult() {}
void GlimPlayingScene2::setStep(int) {}
void GlimPlayingScene2::blastBomb(GlimSprite*, bool) {}
void GlimPlayingScene2::recoverTimeUpdate(float) {}
void GlimPlayingScene2::onKeyReleased(gx::KeyCode, gx::Event*) {}

bool GlimPlayingScene2::applyTool(GlimSprite*) { return false; }
void GlimPlayingScene2::dotEatUpdate(float) {}
