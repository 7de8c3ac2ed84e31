// What the loading screen preloads: the animation exports every screen plays from, in load order.
// Until that screen runs (a development entry straight into a level), the exports load on demand.
#pragma once

#include <string>
#include <vector>

namespace preload {

// Base names N of the armature exports (N + ".plist" sprite sheet, N + ".xml" animation data).
const std::vector<std::string>& animationExports();

// Loads every export of animationExports() once per process; later calls do nothing.
void ensureAnimationExportsLoaded();

}  // namespace preload
