// Shared fixture for GL drawing tests: a hidden window's context, an offscreen target of 64 × 64
// pixels that shows 64 × 64 design units, the Director drawing through the GL renderer, and
// helpers to write test pictures and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/TestPictures.h"
#include "engine/render/gl/GLRenderTarget.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLWindow.h"
#include "engine/scene/Node.h"

namespace gx::test {

class GLSceneTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override;
    void TearDown() override;

    // Writes a picture into the test's resource folder; returns the name to load it by.
    std::string addPicture(const std::string& name, const Image& image);
    // Draws `root` (and its children) as one frame and reads it back.
    void drawFrame(Node* root);
    // Pixel at design coordinates (x right, y up) of the last frame.
    Rgba pixel(int x, int y) const;

    gl::GLWindow m_window;
    gl::GLRenderTarget m_target;
    std::unique_ptr<gl::GLRenderer> m_renderer;
    std::string m_folder;
    Image m_frame;
};

// Channels within `tolerance` of each other.
::testing::AssertionResult colorNear(const Rgba& actual, const Rgba& expected, int tolerance = 3);

}  // namespace gx::test
