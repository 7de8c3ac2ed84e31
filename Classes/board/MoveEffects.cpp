// Small helpers of the move rules: effect nodes (armatures and particle effects by name), the
// bomb animation, and forgetting a piece that leaves the board.
#include <algorithm>

#include "board/GlimPlayingScene2.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"

gx::Node* GlimPlayingScene2::addEffect(gx::Node* parent, const std::string& name, const gx::Vec2& at, float lifetime) {
    gx::Node* effect = gx::Node::create();
    effect->setName(name);
    effect->setPosition(at);
    if (parent) parent->addChild(effect, 0);
    if (lifetime > 0) effect->runAction(gx::Sequence::create(gx::DelayTime::create(lifetime), gx::RemoveSelf::create()));
    return effect;
}

void GlimPlayingScene2::addBombAnimation(GlimSprite* piece) {
    gx::Size s = piece->getContentSize();
    addEffect(piece, "armature:export/greyblack", gx::Vec2(s.width / 2, s.height / 2), 0);
}

bool GlimPlayingScene2::isOnBoard(const GlimSprite* piece) const {
    return piece && std::any_of(dots.begin(), dots.end(), [piece](const RefPtr<GlimSprite>& d) { return d.get() == piece; });
}

void GlimPlayingScene2::forgetPiece(const GlimSprite* piece) {
    selectedDots.erase(std::remove(selectedDots.begin(), selectedDots.end(), piece), selectedDots.end());
    bombs.erase(std::remove(bombs.begin(), bombs.end(), piece), bombs.end());
    for (auto& group : poisonSources) group->remove(piece);
}

void GlimPlayingScene2::refreshToolButtons() {
    // The tool bar refreshes its buttons here once it exists.
}
