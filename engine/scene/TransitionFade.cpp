// TransitionFade: driven by its own per-frame update so the moments follow the frame clock.
// The inner scenes are not children: the fade draws and enters or exits them itself.
#include "engine/scene/TransitionFade.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace gx {

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    if (!scene) return nullptr;
    auto* t = new TransitionFade;
    t->init();
    t->m_duration = std::max(0.f, duration);
    scene->retain();
    t->m_in = scene;
    t->m_cover = LayerColor::create(Color4B(color, 0));
    t->m_cover->retain();
    t->autorelease();
    return t;
}

TransitionFade::~TransitionFade() {
    releaseAndNull(m_in);
    releaseAndNull(m_out);
    releaseAndNull(m_cover);
}

uint8_t TransitionFade::getCoverOpacity() const { return m_cover ? m_cover->getOpacity() : 0; }

void TransitionFade::onEnter() {
    Scene::onEnter();
    // The scene that was running when the change was applied is the one fading out.
    Director& d = Director::getInstance();
    Scene* out = d.getRunningScene();
    if (out && out != this) {
        out->retain();
        m_out = out;
    }
    d.getEventDispatcher()->setEnabled(false);
    if (m_out) m_out->onExitTransitionDidStart();
    scheduleUpdate();
}

void TransitionFade::onExit() {
    Scene::onExit();
    Director::getInstance().getEventDispatcher()->setEnabled(true);
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    // Torn down mid-way (Director reset): leave no inner scene half-entered.
    if (!m_finished) {
        if (!m_swapped && m_out && m_out->isRunning()) {
            m_out->onExit();
            m_out->cleanup();
        }
        if (m_swapped && m_in && m_in->isRunning()) {
            m_in->onExit();
            m_in->cleanup();
        }
        m_finished = true;
    }
}

void TransitionFade::swapScenes() {
    m_swapped = true;
    if (m_out) {
        m_out->onExit();
        m_out->cleanup();
    }
    m_in->onEnter();
}

void TransitionFade::update(float dt) {
    if (m_finished) return;
    m_elapsed += dt;
    double half = m_duration / 2.0;
    if (!m_swapped && m_elapsed + kActionEpsilon >= half) swapScenes();
    double t = m_duration > 0 ? std::clamp(m_elapsed / half, 0.0, 2.0) : 2.0;
    double cover = t <= 1 ? t : 2 - t;
    m_cover->setOpacity(static_cast<uint8_t>(std::clamp(cover * 255.0 + 0.5, 0.0, 255.0)));
    if (m_elapsed + kActionEpsilon >= m_duration) {
        m_finished = true;
        unscheduleUpdate();
        Director::getInstance().finishTransition(this, m_in);
    }
}

void TransitionFade::visit(Renderer& renderer, const Mat4& parentTransform) {
    Scene* shown = m_swapped ? m_in : m_out;
    if (shown) shown->visit(renderer, parentTransform);
    m_cover->visit(renderer, parentTransform);
}

}  // namespace gx
