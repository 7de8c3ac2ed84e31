// Shared fixture of the widget tests: a clean Director with a running scene, virtual time, a
// renderer that remembers scissor rectangles, and finger gestures sent through the dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VirtualClock.h"

namespace gx::test {

class ScissorRecorder : public NullRenderer {
public:
    void pushScissor(const Rect& r) override {
        pushed.push_back(r);
        NullRenderer::pushScissor(r);
    }
    std::vector<Rect> pushed;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEnabled(false);
        Director::getInstance().reset();
        clock.install();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance().setRenderer(nullptr);
        Director::getInstance().reset();
        clock.uninstall();
        setLogEnabled(true);
    }
    static void touch(TouchPhase phase, Vec2 p) {
        Director::getInstance().getEventDispatcher()->dispatchTouch(phase, p);
    }
    // A finger that goes down at `from`, moves by `step` each frame for `frames` frames, and
    // (when `lift`) lifts at once.
    void drag(Vec2 from, Vec2 step, int frames, bool lift = true) {
        touch(TouchPhase::Began, from);
        Vec2 p = from;
        for (int i = 0; i < frames; ++i) {
            p += step;
            touch(TouchPhase::Moved, p);
            clock.runFrames(1);
        }
        if (lift) touch(TouchPhase::Ended, p);
    }
    void tap(Vec2 p) {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    }

    VirtualClock clock;
    Scene* scene = nullptr;
};

}  // namespace gx::test
