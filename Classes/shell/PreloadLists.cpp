// Preload lists shared by the loading screen and the on-demand loading of development entries.
// One list for both, so that a level opened directly plays the same animations.
#include "shell/PreloadLists.h"

#include "engine/fx/ArmatureDataManager.h"

namespace preload {

const std::vector<std::string>& animationExports() {
    static const std::vector<std::string> exports = {
        "Effects/back/mossrun_20141015", "Effects/endface_output/endface", "Effects/boom1",
        "Effects/boom2", "Effects/linenew", "Effects/line2new", "Effects/balloon", "Effects/stephint",
        "Effects/dotbreak_output/dotbreak", "Effects/hammer_output/hammer", "Effects/scissor_output/scissor",
        "Effects/magicstick_output/magicstick",
    };
    return exports;
}

void ensureAnimationExportsLoaded() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    auto& data = gx::ArmatureDataManager::getInstance();
    for (const auto& base : animationExports()) data.addArmatureFileInfo(base);
}

}  // namespace preload
