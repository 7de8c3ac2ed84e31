// The loading screen: a looping animation over its backdrop while every picture, music track,
// effect and animation export is loaded, one a frame, and then the map.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"

namespace gx {
class Scene;
}

// Contract: the four lists are taken in the order images, music, effects, animations; each
// frame loads exactly one entry, so the preload takes as many frames as the lists have entries
// and the frame after the last hands over to the map, once. An entry that fails to load is
// logged by its loader and counted all the same, so the preload always ends.
class LoadingScene : public gx::Layer {
public:
    static gx::Scene* createScene();
    static LoadingScene* create();
    bool init() override;

    void initData();
    void loadingUpdate(float dt);
    void loadingCallback();

    // What is left to load, read by the tests.
    size_t total() const { return images.size() + music.size() + effects.size() + animations.size(); }
    size_t loaded() const { return imagesLoaded + musicLoaded + effectsLoaded + animationsLoaded; }
    bool handedOver() const { return m_handedOver; }

    std::vector<std::string> images, music, effects, animations;
    size_t imagesLoaded = 0, musicLoaded = 0, effectsLoaded = 0, animationsLoaded = 0;

private:
    bool m_handedOver = false;
};
