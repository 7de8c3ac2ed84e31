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
    // Forgets every export none of whose armatures is alive, with its sheet's frames (unless
    // another export still loaded names that sheet); the sheet's texture is then held by nothing
    // of the manager's and goes with the texture cache's next sweep of unused textures. An export
    // with a live armature stays whole, so an armature never looks for a frame that went. Returns
    // how many exports went; adding one again loads it afresh.
    int removeUnusedArmatureFileInfo();
    void clear();

    // An armature by its name; a name with folders ("export/greyblack") also finds an armature
    // named after its last part ("greyblack"). nullptr when unknown.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;

private:
    ArmatureDataManager() = default;

    struct LoadedFile {
        std::string sheet;            // the sprite sheet's path as it was added
        std::set<std::string> names;  // of its armatures still listed under that name
    };
    // Whether an armature of `file` is held beyond this manager (a live armature node).
    bool isInUse(const LoadedFile& file) const;

    std::map<std::string, std::shared_ptr<const ArmatureData>> m_armatures;
    std::map<std::string, LoadedFile> m_files;  // by animation-data path
};

}  // namespace gx
