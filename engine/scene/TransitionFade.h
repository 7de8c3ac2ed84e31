// A scene change through black: the old scene darkens over the first half, the new one takes
// its place while the screen is black, and it brightens over the second half.
#pragma once

#include "engine/scene/Scene.h"

namespace gx {

class LayerColor;

class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::black());
    ~TransitionFade() override;
    bool isTransition() const override { return true; }

    Scene* getInScene() const { return m_in; }
    Scene* getOutScene() const { return m_out; }
    float getDuration() const { return m_duration; }
    // The cover's opacity as last drawn (0 clear, 255 fully covered).
    uint8_t getCoverOpacity() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const Mat4& parentTransform) override;
    void update(float dt) override;

    TransitionFade() = default;

private:
    void swapScenes();

    Scene* m_in = nullptr;
    Scene* m_out = nullptr;
    LayerColor* m_cover = nullptr;
    float m_duration = 0;
    double m_elapsed = 0;
    bool m_swapped = false;
    bool m_finished = false;
};

}  // namespace gx
