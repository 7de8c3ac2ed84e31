// The one tear-down of the game for tests: the running scene and its actions, the app's services
// in reverse launch order (app/Services.h), and the engine caches that would outlive a test.
#pragma once

#include "app/Services.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/fx/ArmatureDataManager.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "shell/PreloadLists.h"

namespace glimtest {

// The scene goes first: a board leaving the stage still reads the save record.
inline void endGame() {
    gx::Director::getInstance().reset();
    gx::AutoreleasePool::getInstance().clear(true);
    services::stopAll();
    // Loaded exports keep sprite frames that would outlive the test otherwise.
    gx::ArmatureDataManager::getInstance().clear();
    preload::forgetLoadedExports();
    gx::SpriteFrameCache::getInstance().removeAllSpriteFrames();
    gx::AudioEngine::destroyInstance();
}

}  // namespace glimtest
