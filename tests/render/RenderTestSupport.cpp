// Shared fixture for GL drawing tests (hidden window, offscreen target, test pictures).
#include "tests/render/RenderTestSupport.h"

#include "engine/platform/FileUtils.h"

namespace gx::test {

// Prepares an offscreen scene cleared to opaque black, with a batch already open for the test to
// draw into. The window comes first because the target and the batcher need its GL context. After
// drawing, readBack ends the batch and stores the frame, and pixel reads only that stored copy.
void GLSceneTest::SetUp() {
    FileUtils::getInstance().clearSearchPaths();
    FileUtils::getInstance().addSearchPath(GLIM_RESOURCE_DIR);
    ASSERT_TRUE(m_window.create("glim test", kSize, kSize, true, false));
    ASSERT_TRUE(m_target.create(kSize, kSize));
    m_batcher = std::make_unique<gl::GLBatcher>();
    ASSERT_TRUE(m_batcher->init());
    m_target.bind();
    m_batcher->begin(kSize, kSize, kSize, kSize);
    m_batcher->clear(0, 0, 0, 1);
}

void GLSceneTest::TearDown() {
    // The batcher is released here, while the window member still holds the context.
    m_batcher.reset();
    gl::GLRenderTarget::bindDefault();
}

void GLSceneTest::readBack() {
    m_batcher->end();
    m_frame = m_batcher->readPixels(0, 0, kSize, kSize);
}

Rgba GLSceneTest::pixel(int x, int y) const {
    // Rows are stored top first while view y runs upward, so y = 0 reads row 63 of 64.
    const uint8_t* p = m_frame.at(x, m_frame.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace gx::test
