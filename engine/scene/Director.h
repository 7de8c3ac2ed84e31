// The Director: runs one scene at a time, replaces it (at once or through a fade), owns the
// scheduler, action manager, event dispatcher and texture cache, and runs the frame loop.
#pragma once

#include <memory>

#include "engine/base/Types.h"

namespace gx {

class ActionManager;
class EventDispatcher;
class NullRenderer;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

// How the design canvas maps onto the window. NoBorder (1) fills the window, cropping overflow.
enum class ResolutionPolicy { ExactFit = 0, NoBorder = 1, ShowAll = 2, FixedHeight = 3, FixedWidth = 4 };

// Frame: mainLoop(dt) runs the scheduler (queued main-thread functions, updates, timers), then the
// actions, then applies a pending scene change, drains the autorelease pool, and draws the
// running scene through the current renderer. Time is handed in; nothing here reads a clock.
//
// Scene changes: runWithScene enters the first scene at once. replaceScene takes effect in the
// next frame (or the current one when called from its timers or actions), after the actions; the
// old scene gets onExitTransitionDidStart and onExit, then the new one onEnter and
// onEnterTransitionDidFinish. A TransitionFade of duration d instead runs as: at the change,
// the old scene's onExitTransitionDidStart and the screen starts to darken; in the frame that
// reaches d/2 the old scene's onExit, then the new scene's onEnter (fully black); in the frame
// that reaches d the new scene's onEnterTransitionDidFinish and it becomes the running scene.
// Input is ignored during the fade. A change asked for during a fade waits for its end.
class Director {
public:
    static Director& getInstance();

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // The scene that currently runs (during a fade: the transition scene).
    Scene* getRunningScene() const { return m_running; }
    bool isInTransition() const;

    // Window and design resolution.
    void setFrameSize(float widthPixels, float heightPixels);
    Size getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    // The design canvas size (design units).
    Size getWinSize() const { return m_designSize; }
    // The part of the canvas the window shows, and where it starts.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Window pixels (origin top-left) to design units (origin bottom-left), and back.
    Vec2 convertToGL(const Vec2& pixelPoint) const;
    Vec2 convertToUI(const Vec2& designPoint) const;
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Frame pacing (the desktop loop and the host read these).
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double getAnimationInterval() const { return m_animationInterval; }
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // While paused, frames draw but no time passes for timers and actions.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }

    // One frame of `dt` seconds. Does nothing while the animation is stopped.
    void mainLoop(float dt);
    // Draws the running scene without advancing time (screenshots).
    void drawScene();
    // Whether each frame draws the running scene (on by default). A headless run that reads no
    // pixels (the bot) turns it off: drawing decides nothing of the game, and through the null
    // renderer it only cost time. Screenshots still draw through drawScene().
    void setFrameDrawing(bool on) { m_frameDrawing = on; }
    bool getFrameDrawing() const { return m_frameDrawing; }
    uint64_t getTotalFrames() const { return m_totalFrames; }
    // Seconds of frame time handed in so far, and the last step.
    double getTotalTime() const { return m_totalTime; }
    float getDeltaTime() const { return m_deltaTime; }

    void setClearColor(const Color4F& c) { m_clearColor = c; }

    // The renderer frames draw through; nullptr restores the built-in null renderer. Not owned.
    void setRenderer(Renderer* renderer);
    Renderer& getRenderer() const { return *m_renderer; }
    NullRenderer& getNullRenderer() const { return *m_nullRenderer; }

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return m_eventDispatcher.get(); }
    TextureCache* getTextureCache() const { return m_textureCache.get(); }

    // Asks the loop to end: the next mainLoop tears everything down instead of running a frame.
    // isEndRequested() stays true afterwards (the host loop stops on it) until a scene runs again.
    void end() { m_endRequested = true; }
    bool isEndRequested() const { return m_endRequested; }
    // Tears everything down at once: scenes, timers, actions, listeners, textures, pending
    // releases; keeps the frame size and design resolution; clears an end request. Tests call it
    // between cases.
    void reset();
    // Whether reset() keeps the textures of picture files, each loaded again only if its file
    // changed (TextureCache::keepFileTextures), rather than every texture going: for runs that
    // build and tear down thousands of boards, each from the same pictures. Off by default.
    void setKeepTexturesOnReset(bool keep) { m_keepTexturesOnReset = keep; }

    // For transitions: the fade hands over its incoming scene when it ends.
    void finishTransition(Scene* transition, Scene* incoming);

private:
    Director();
    ~Director();
    void applyPendingScene();
    void updateViewTransform();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;
    std::unique_ptr<TextureCache> m_textureCache;
    std::unique_ptr<NullRenderer> m_nullRenderer;
    Renderer* m_renderer = nullptr;

    Scene* m_running = nullptr;
    Scene* m_next = nullptr;  // waiting for the next change point
    Scene* m_afterTransition = nullptr;

    Size m_frameSize{614, 1091.5555f};
    Size m_designSize{614, 1091.5555f};
    ResolutionPolicy m_policy = ResolutionPolicy::NoBorder;
    float m_scaleX = 1, m_scaleY = 1;
    double m_animationInterval = 1.0 / 60;
    bool m_animating = true;
    bool m_paused = false;
    bool m_frameDrawing = true;
    bool m_endRequested = false;
    bool m_keepTexturesOnReset = false;
    uint64_t m_totalFrames = 0;
    double m_totalTime = 0;
    float m_deltaTime = 0;
    Color4F m_clearColor{0, 0, 0, 1};
};

}  // namespace gx
