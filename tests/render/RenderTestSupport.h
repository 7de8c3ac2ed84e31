// Shared fixture for GL drawing tests: a hidden window's context, an offscreen target whose
// pixels equal view units, and small helpers to make test pictures and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/gl/GLBatcher.h"
#include "engine/render/gl/GLRenderTarget.h"
#include "engine/render/gl/GLWindow.h"
#include "tests/render/TestPictures.h"

namespace gx::test {

class GLSceneTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override;
    void TearDown() override;

    // Pixel at view coordinates (x right, y up) of the last read-back.
    Rgba pixel(int x, int y) const;
    void readBack();

    gl::GLWindow m_window;
    gl::GLRenderTarget m_target;
    std::unique_ptr<gl::GLBatcher> m_batcher;
    Image m_frame;
};

}  // namespace gx::test
