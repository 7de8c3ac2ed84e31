// What the loading screen preloads, list by list in load order: pictures, music, effects and the
// animation exports every screen plays from. Until that screen runs (a development entry straight
// into a level or the map), the exports load on demand.
#pragma once

#include <string>
#include <vector>

namespace preload {

// The map's 24 backgrounds, the 21 postcards, then the five board backgrounds.
const std::vector<std::string>& images();
// The six music tracks: the cover's, then the five worlds'.
const std::vector<std::string>& music();
// The 24 effects the board and the buttons play.
const std::vector<std::string>& effects();
// Base names N of the armature exports (N + ".plist" sprite sheet, N + ".xml" animation data).
const std::vector<std::string>& animationExports();

// Loads every export of animationExports() once per process; later calls do nothing.
void ensureAnimationExportsLoaded();
// The exports are no longer loaded (the armature data was cleared): the next ensure loads them again.
void forgetLoadedExports();

}  // namespace preload
