// Small helpers of the move rules: effect nodes (armatures by name, particle files), the bomb
// animation, and forgetting a piece that leaves the board.
#include <algorithm>

#include "board/GlimPlayingScene2.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/fx/Armature.h"
#include "engine/fx/ArmatureDataManager.h"
#include "engine/fx/ParticleSystem.h"
#include "shell/PreloadLists.h"

gx::Node* GlimPlayingScene2::addArmature(gx::Node* parent, const std::string& name, const gx::Vec2& at,
                                         bool loop, float speed) {
    // A level opened without the loading screen (a development entry, tests) loads the exports
    // the first time an animation is asked for.
    if (!gx::ArmatureDataManager::getInstance().getArmatureData(name))
        preload::ensureAnimationExportsLoaded();
    gx::Armature* armature = gx::Armature::create(name);
    armature->setName(name);
    armature->setPosition(at);
    if (parent) parent->addChild(armature, 0);
    armature->getAnimation()->setSpeedScale(speed);
    armature->getAnimation()->play("play", loop ? 1 : 0);
    return armature;
}

gx::Node* GlimPlayingScene2::addParticle(gx::Node* parent, const std::string& file, const gx::Vec2& at,
                                         float lifetime) {
    gx::ParticleSystem* particles = gx::ParticleSystem::create(file);
    particles->setName(file);
    particles->setPosition(at);
    if (lifetime > 0) {
        particles->runAction(gx::Sequence::create(gx::DelayTime::create(lifetime), gx::RemoveSelf::create()));
    } else {
        particles->setAutoRemoveOnFinish(true);
    }
    if (parent) parent->addChild(particles, 0);
    return particles;
}

void GlimPlayingScene2::addBombAnimation(GlimSprite* piece) {
    gx::Size s = piece->getContentSize();
    addArmature(piece, "export/greyblack", gx::Vec2(s.width / 2, s.height / 2), true, 1.2f);
}

bool GlimPlayingScene2::isOnBoard(const GlimSprite* piece) const {
    return piece && std::any_of(dots.begin(), dots.end(),
                                [piece](const gx::RefPtr<GlimSprite>& d) { return d.get() == piece; });
}

void GlimPlayingScene2::forgetPiece(const GlimSprite* piece) {
    selectedDots.erase(std::remove(selectedDots.begin(), selectedDots.end(), piece), selectedDots.end());
    bombs.erase(std::remove(bombs.begin(), bombs.end(), piece), bombs.end());
    for (auto& group : poisonSources) group->remove(piece);
}
