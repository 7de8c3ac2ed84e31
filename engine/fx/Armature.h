// An armature: a node made from loaded armature data, one sprite per bone (sprite-sheet frames),
// posed every frame by its animation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/fx/ArmatureAnimation.h"
#include "engine/fx/ArmatureData.h"
#include "engine/scene/Node.h"

namespace gx {

class Sprite;

// Contract: the armature's origin (where bone positions are measured from) is its anchor point;
// the content size is the set-up pose's bounding box, so layout helpers place what shows. Colour
// and opacity cascade to the bones. An unknown name gives an empty armature (logged) whose
// animation calls do nothing. The animation advances while the armature runs.
class Armature : public Node {
public:
    static Armature* create(const std::string& name);

    ArmatureAnimation* getAnimation() { return &m_animation; }
    const std::string& getArmatureName() const { return m_armatureName; }
    bool isEmpty() const { return !m_data; }
    // The sprite of a bone, or nullptr.
    Sprite* getBoneSprite(const std::string& bone) const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    Armature();

protected:
    ~Armature() override;
    bool initWithName(const std::string& name);

private:
    // Poses every bone for the animation's current frame.
    void applyPose();

    std::shared_ptr<const ArmatureData> m_data;
    std::string m_armatureName;
    ArmatureAnimation m_animation{this, nullptr};
    std::vector<Sprite*> m_bones;      // children, by bone index
    std::vector<std::string> m_shown;  // frame each bone shows now
    Vec2 m_originInNode;               // the armature's origin inside its content box
};

}  // namespace gx
