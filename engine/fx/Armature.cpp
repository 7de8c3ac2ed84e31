// Armature node: bone sprites from the sprite-frame cache, the set-up pose's bounds as the
// content box, and the per-frame pose from the current movement.
#include "engine/fx/Armature.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/fx/ArmatureDataManager.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"

namespace gx {
namespace {

// Builds one child sprite per bone from shared armature data and poses those sprites again on each
// update. initWithName looks the data up, creates the sprites and derives the content box; update
// then advances m_animation, and applyPose asks the data for each bone's pose at the resulting
// frame. The data's bone list, m_bones and m_shown share one index, so they must keep the same
// length and order.
SpriteFrame* findFrame(const std::string& name) {
    if (name.empty()) return nullptr;
    return SpriteFrameCache::getInstance().getSpriteFrameByName(name);
}

}  // namespace

Armature::Armature() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

Armature::~Armature() = default;

Armature* Armature::create(const std::string& name) {
    auto* armature = new Armature();
    armature->initWithName(name);
    armature->autorelease();
    return armature;
}

bool Armature::initWithName(const std::string& name) {
    m_armatureName = name;
    setName(name);
    m_data = ArmatureDataManager::getInstance().getArmatureData(name);
    if (!m_data) {
        log("armature: unknown armature %s; an empty node stands in", name.c_str());
        return true;
    }
    // Replaces the playback built with null data. It holds a raw pointer, which stays valid
    // because m_data shares ownership.
    m_animation = ArmatureAnimation(this, m_data.get());

    // The content box: every bone's set-up picture around its position.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const BoneData& bone : m_data->bones) {
        SpriteFrame* frame = findFrame(bone.setup.frameName);
        Sprite* sprite = frame ? Sprite::createWithSpriteFrame(frame) : Sprite::create();
        m_bones.push_back(sprite);
        m_shown.push_back(bone.setup.frameName);
        addChild(sprite, bone.z);
        // A bone without a picture still got its sprite above, keeping the indices aligned, but
        // adds nothing to the box.
        if (!frame) continue;
        Size s = frame->getOriginalSize();
        float hw = s.width * std::fabs(bone.setup.scaleX) / 2,
              hh = s.height * std::fabs(bone.setup.scaleY) / 2;
        float x0 = bone.setup.position.x - hw, x1 = bone.setup.position.x + hw;
        float y0 = bone.setup.position.y - hh, y1 = bone.setup.position.y + hh;
        // The first picture replaces the initial zeros. Otherwise a figure spanning x 50 to 70
        // would get a width of 70 instead of 20.
        minX = any ? std::min(minX, x0) : x0;
        maxX = any ? std::max(maxX, x1) : x1;
        minY = any ? std::min(minY, y0) : y0;
        maxY = any ? std::max(maxY, y1) : y1;
        any = true;
    }
    Size box(maxX - minX, maxY - minY);
    setContentSize(box);
    m_originInNode = {-minX, -minY};
    // With x from -30 to 70 the width is 100, the origin sits at 30 and the anchor becomes 0.3. A
    // box without area would divide by zero, so the constructor's centre anchor stays.
    if (box.width > 0 && box.height > 0) setAnchorPoint({-minX / box.width, -minY / box.height});
    applyPose();
    return true;
}

Sprite* Armature::getBoneSprite(const std::string& bone) const {
    if (!m_data) return nullptr;
    for (size_t i = 0; i < m_data->bones.size(); ++i) {
        if (m_data->bones[i].name == bone) return m_bones[i];
    }
    return nullptr;
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void Armature::update(float dt) {
    if (!m_data) return;
    // A movement callback may remove the armature: it stays alive to the end of the frame.
    retain();
    autorelease();
    m_animation.update(dt);
    // Posing after the advance lets a movement started by a callback show its first frame at once.
    applyPose();
}

void Armature::applyPose() {
    if (!m_data) return;
    const MovementData* movement = m_animation.getCurrentMovement();
    float frame = m_animation.getCurrentFrame();
    for (size_t i = 0; i < m_bones.size(); ++i) {
        BonePose pose = m_data->poseAt(i, movement, frame);
        Sprite* sprite = m_bones[i];
        // The name is recorded even when the lookup fails, so the old picture stays and the cache
        // is not asked again until the name changes.
        if (pose.frameName != m_shown[i]) {
            m_shown[i] = pose.frameName;
            if (SpriteFrame* f = findFrame(pose.frameName)) sprite->setSpriteFrame(f);
        }
        sprite->setPosition(m_originInNode + pose.position);
        sprite->setRotation(pose.rotation);
        sprite->setScaleX(pose.scaleX);
        sprite->setScaleY(pose.scaleY);
        sprite->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(pose.opacity, 0.0f, 255.0f))));
    }
}

}  // namespace gx
