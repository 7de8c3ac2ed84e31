// The armature exports loaded so far: each export's sprite sheet goes to the sprite-frame cache,
// its animation data is kept here by armature name for Armature::create.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/fx/ArmatureData.h"

namespace gx {

class ArmatureDataManager {
public:
    static ArmatureDataManager& getInstance();

    // Loads the export `base` + ".plist" (sprite sheet) and `base` + ".xml" (animation data); a
    // path already ending in ".xml" or ".plist" counts as its base. Loading an export twice does
    // nothing. False (logged) when the animation data cannot be read; a missing sheet only logs.
    bool addArmatureFileInfo(const std::string& base);
    bool addArmatureFileInfo(const std::string& plist, const std::string& xml);
    // Forgets the armatures of one animation-data file (armatures already made keep theirs).
    void removeArmatureFileInfo(const std::string& xml);
    void clear();

    // An armature by its name; a name with folders ("export/greyblack") also finds an armature
    // named after its last part ("greyblack"). nullptr when unknown.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;

private:
    ArmatureDataManager() = default;

    std::map<std::string, std::shared_ptr<const ArmatureData>> m_armatures;
    std::map<std::string, std::set<std::string>> m_armaturesOfFile;  // xml path -> names
};

}  // namespace gx
