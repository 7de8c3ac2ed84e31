// Director: scene changes, the design-resolution maths and the frame loop.
// The Director is never destroyed; reset() is the teardown.
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Memory.h"
#include "engine/render/TextureCache.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Scene.h"

namespace gx {

Director& Director::getInstance() {
    // Never destroyed: nodes released during process exit may still reach it.
    static Director* instance = new Director;
    return *instance;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()),
      m_textureCache(std::make_unique<TextureCache>()),
      m_nullRenderer(std::make_unique<NullRenderer>()) {
    returnLargeBlocksToTheSystem();
    // The null renderer is in place before the sizes are set, because updateViewTransform() hands
    // its result to the current renderer and convertToGL() reads it back without a null check.
    m_renderer = m_nullRenderer.get();
    m_textureCache->setRenderer(m_renderer);
    setFrameSize(720, 1280);
    // Both ratios come to about 1.1726 (720 / 614 and 1280 / 1091.5555), so the default canvas
    // fills the default frame with nothing cropped.
    setDesignResolutionSize(614, 1091.5555f, ResolutionPolicy::NoBorder);
}

Director::~Director() = default;

// --- scenes ------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    m_endRequested = false;
    if (m_running) {
        gx::log("Director::runWithScene: a scene already runs; replacing it");
        replaceScene(scene);
        return;
    }
    scene->retain();
    // Set before onEnter(), so the scene already finds itself as the running one while it enters.
    m_running = scene;
    scene->onEnter();
    if (!scene->isTransition()) scene->onEnterTransitionDidFinish();
}

// Only records the request, with a reference held; applyPendingScene() makes the change after the
// frame's timers and actions. A later request before then takes the place of the earlier one.
void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!m_running) {
        runWithScene(scene);
        return;
    }
    if (isInTransition()) {
        assignRetained(m_afterTransition, scene);
        return;
    }
    assignRetained(m_next, scene);
}

bool Director::isInTransition() const { return m_running && m_running->isTransition(); }

void Director::applyPendingScene() {
    if (!m_next) return;
    Scene* next = m_next;
    // Emptied before any callback runs, so a replaceScene() made from one of them is kept for the
    // next frame. The reference m_next held passes to m_running, hence no retain here.
    m_next = nullptr;
    Scene* old = m_running;
    if (next->isTransition()) {
        // The transition takes over the old scene's exit; it reads the old scene as running.
        next->onEnter();
        m_running = next;
    } else {
        if (old) {
            old->onExitTransitionDidStart();
            old->onExit();
            old->cleanup();
        }
        m_running = next;
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    // Released last, since an incoming transition reads the old scene in its onEnter(). A
    // transition that needs it for longer must hold its own reference.
    if (old) old->release();
}

void Director::finishTransition(Scene* transition, Scene* incoming) {
    // A transition that is no longer the running scene, for instance after reset(), changes
    // nothing. The incoming scene gets no onEnter() here, so the transition must have entered it
    // already.
    if (m_running != transition) return;
    incoming->retain();
    m_running = incoming;
    incoming->onEnterTransitionDidFinish();
    transition->onExit();
    transition->cleanup();
    // The transition may be the caller; let it finish its frame before it goes.
    transition->autorelease();
    if (m_afterTransition) {
        m_next = m_afterTransition;
        m_afterTransition = nullptr;
    }
}

// --- resolution --------------------------------------------------------------------------------

void Director::setFrameSize(float w, float h) {
    // At least one pixel a side, so a window reported as 0x0 cannot produce a zero scale, by which
    // other methods divide.
    m_frameSize = {std::max(1.f, w), std::max(1.f, h)};
    updateViewTransform();
}

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    if (w <= 0 || h <= 0) {
        gx::log("Director: design resolution %gx%g ignored", w, h);
        return;
    }
    m_designSize = {w, h};
    m_policy = policy;
    updateViewTransform();
}

// Derives scale and a centred viewport from the two sizes. With a 720x1600 frame and a
// 614x1091.5555 canvas the ratios are 1.1726 and 1.4658. NoBorder takes the larger: the viewport
// is 900x1600 at x = -90, cropping 90 pixels on each side. ShowAll takes the smaller: 720x1280 at
// y = 160, leaving bars.
void Director::updateViewTransform() {
    float sx = m_frameSize.width / m_designSize.width;
    float sy = m_frameSize.height / m_designSize.height;
    switch (m_policy) {
        case ResolutionPolicy::ExactFit:
            break;
        case ResolutionPolicy::NoBorder:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::ShowAll:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::FixedHeight:
            sx = sy;
            // The canvas itself is resized to fit the frame, so the width passed to
            // setDesignResolutionSize() is not kept: a 720x1600 frame at scale 1.4658 gives 491.2
            // units.
            m_designSize.width = m_frameSize.width / sx;
            break;
        case ResolutionPolicy::FixedWidth:
            sy = sx;
            m_designSize.height = m_frameSize.height / sy;
            break;
    }
    m_scaleX = sx;
    m_scaleY = sy;
    ViewTransform v;
    v.designSize = m_designSize;
    v.viewportWidth = m_designSize.width * sx;
    v.viewportHeight = m_designSize.height * sy;
    v.viewportX = (m_frameSize.width - v.viewportWidth) / 2;
    v.viewportY = (m_frameSize.height - v.viewportHeight) / 2;
    v.scaleX = sx;
    v.scaleY = sy;
    v.frameSize = m_frameSize;
    v.projection = Mat4::ortho(0, m_designSize.width, 0, m_designSize.height);
    if (m_renderer) m_renderer->setViewTransform(v);
    if (m_nullRenderer && m_renderer != m_nullRenderer.get()) m_nullRenderer->setViewTransform(v);
}

Size Director::getVisibleSize() const {
    // In the cropped 720x1600 case this is 720 / 1.4658 = 491.2 units wide, and the visible origin
    // is x = (614 - 491.2) / 2 = 61.4. With ShowAll the minimum picks the whole canvas.
    return {std::min(m_designSize.width, m_frameSize.width / m_scaleX),
            std::min(m_designSize.height, m_frameSize.height / m_scaleY)};
}

Vec2 Director::getVisibleOrigin() const {
    Size v = getVisibleSize();
    return {(m_designSize.width - v.width) / 2, (m_designSize.height - v.height) / 2};
}

Vec2 Director::convertToGL(const Vec2& p) const {
    const ViewTransform& v = m_renderer->getViewTransform();
    // Window y runs down and the viewport's runs up, so y is flipped before the offset is removed.
    // In the cropped case pixel (0, 1600) becomes (61.4, 0), the visible origin.
    float yUp = m_frameSize.height - p.y;
    return {(p.x - v.viewportX) / m_scaleX, (yUp - v.viewportY) / m_scaleY};
}

Vec2 Director::convertToUI(const Vec2& d) const {
    const ViewTransform& v = m_renderer->getViewTransform();
    float yUp = d.y * m_scaleY + v.viewportY;
    return {d.x * m_scaleX + v.viewportX, m_frameSize.height - yUp};
}

void Director::setRenderer(Renderer* renderer) {
    m_renderer = renderer ? renderer : m_nullRenderer.get();
    // Affects only textures made from now on; those already cached stay as the earlier renderer
    // made them.
    m_textureCache->setRenderer(m_renderer);
    updateViewTransform();
}

// --- frame loop --------------------------------------------------------------------------------

void Director::mainLoop(float dt) {
    if (m_endRequested) {
        // The teardown runs once: afterwards no scene is left, and further calls just return.
        if (m_running || m_next) {
            reset();
            m_endRequested = true;  // still visible to the host loop
        }
        return;
    }
    if (!m_animating) return;
    if (dt < 0) dt = 0;
    float step = m_paused ? 0 : dt;
    m_deltaTime = step;
    m_totalTime += step;
    if (!m_paused) {
        m_scheduler->beginFrame();
        m_actionManager->beginFrame();
        m_scheduler->update(step);
        // Actions follow the scheduler's time scale, read after its update, so a change made by a
        // timer counts in the same frame. m_deltaTime and m_totalTime stay unscaled.
        m_actionManager->update(step * m_scheduler->getTimeScale());
    }
    // Done after both updates so the old scene is not torn down in the middle of them, and also
    // while paused.
    applyPendingScene();
    AutoreleasePool::getInstance().clear();
    if (m_frameDrawing) drawScene();
    ++m_totalFrames;
}

void Director::drawScene() {
    m_renderer->beginFrame(m_clearColor);
    if (m_running) m_running->visit(*m_renderer, Mat4::identity());
    m_renderer->endFrame();
}

void Director::reset() {
    releaseAndNull(m_next);
    releaseAndNull(m_afterTransition);
    if (m_running) {
        Scene* s = m_running;
        m_running = nullptr;
        // A scene that is not running gets no exit callbacks, but is still cleaned up and
        // released.
        if (s->isRunning()) {
            s->onExitTransitionDidStart();
            s->onExit();
        }
        s->cleanup();
        s->release();
    }
    AutoreleasePool::getInstance().clear(true);
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
    m_eventDispatcher->removeAllEventListeners();
    // Input switched off before the teardown must not stay off for the next scene.
    m_eventDispatcher->setEnabled(true);
    AutoreleasePool::getInstance().clear(true);
    if (m_keepTexturesOnReset) {
        m_textureCache->keepFileTextures();
    } else {
        m_textureCache->removeAllTextures();
    }
    AutoreleasePool::getInstance().clear(true);
    m_paused = false;
    // Frame drawing comes back on, so a run that turned it off must do so again after each reset.
    // The renderer, clear colour, animation interval and texture-keeping choice are left as they
    // were.
    m_frameDrawing = true;
    m_animating = true;
    m_endRequested = false;
    m_totalFrames = 0;
    m_totalTime = 0;
    m_deltaTime = 0;
}

}  // namespace gx
