// What the loading screen preloads, list by list in load order: pictures, music, effects and the
// animation exports every screen plays from. Until that screen runs (a development entry straight
// into a level or the map) they load on demand; a board loads again those the map let go.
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

// Loads every export of animationExports() not loaded yet; later calls do nothing until the
// exports are let go or forgotten.
void ensureAnimationExportsLoaded();
// The same one export a call, for a screen that spreads the work over its frames: true while
// more are to come (an export already loaded costs its call nothing but the frame).
bool loadNextAnimationExport();
// The exports are no longer loaded (the armature data was cleared): the next ensure loads them again.
void forgetLoadedExports();
// Lets go of every loaded export no live armature plays (the map keeps its own decorations'
// export); the next ensure loads the others again. Their sheets' textures go with the texture
// cache's next sweep of unused textures.
void letGoOfUnusedExports();

}  // namespace preload
