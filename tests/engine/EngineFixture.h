// Shared test fixture: a clean Director before and after each case, and a virtual clock.
// Nodes made with create() are freed at the next frame unless something keeps them.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VirtualClock.h"

namespace gx::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        gx::setLogEnabled(false);
        Director::getInstance().reset();
        clock.install();
    }
    void TearDown() override {
        Director::getInstance().reset();
        clock.uninstall();
    }
    // A running scene to hang nodes on.
    Scene* runScene() {
        Scene* s = Scene::create();
        Director::getInstance().runWithScene(s);
        return s;
    }
    VirtualClock clock;
};

}  // namespace gx::test
