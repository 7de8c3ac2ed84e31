// Shared fixture for GL drawing tests: a hidden window, an offscreen target, the Director wired
// to the GL renderer, and pixel read-back in design coordinates.
#include "engine/render/RenderTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace gx::test {

// A failed ASSERT_TRUE leaves SetUp at once, so the later steps can rely on the window, target and
// renderer before them. GoogleTest still runs TearDown after that, possibly with m_renderer null.
void GLSceneTest::SetUp() {
    m_folder = makeTempFolder();
    FileUtils::getInstance().clearSearchPaths();
    // The temporary folder is searched before the resources, so a test's picture wins over a
    // resource of the same name.
    FileUtils::getInstance().addSearchPath(m_folder);
    FileUtils::getInstance().addSearchPath(GLIM_RESOURCE_DIR);
    ASSERT_TRUE(m_window.create("glim test", kSize, kSize, true, false));
    ASSERT_TRUE(m_target.create(kSize, kSize));
    m_renderer = std::make_unique<gl::GLRenderer>();
    ASSERT_TRUE(m_renderer->init());
    Director& director = Director::getInstance();
    director.setFrameSize(kSize, kSize);
    // Frame and design size are equal, so one design unit covers one pixel and pixel() needs no
    // scaling.
    director.setDesignResolutionSize(kSize, kSize, ResolutionPolicy::ExactFit);
    director.setRenderer(m_renderer.get());
    m_target.bind();
}

void GLSceneTest::TearDown() {
    Director::getInstance().reset();
    SpriteFrameCache::getInstance().removeAllSpriteFrames();
    ShaderCache::getInstance().releasePrograms();
    // Textures and programs are released while the renderer and window still exist, and the
    // Director lets go of its raw renderer pointer before m_renderer destroys the object.
    Director::getInstance().getTextureCache()->removeAllTextures();
    Director::getInstance().setRenderer(nullptr);
    m_renderer.reset();
    gl::GLRenderTarget::bindDefault();
    std::filesystem::remove_all(m_folder);
}

std::string GLSceneTest::addPicture(const std::string& name, const Image& image) {
    writeTestPng(m_folder, name, image);
    return name;
}

void GLSceneTest::drawFrame(Node* root) {
    m_renderer->beginFrame(Color4F(0, 0, 0, 1));
    root->visit(*m_renderer, Mat4::identity());
    m_renderer->endFrame();
    // The frame is copied into m_frame, so pixel() can be called repeatedly without drawing again.
    m_frame = m_renderer->readFrame();
}

Rgba GLSceneTest::pixel(int x, int y) const {
    // Before the first frame, or outside the picture, every channel is -1, a value no stored byte
    // can have.
    if (m_frame.empty() || x < 0 || y < 0 || x >= m_frame.width || y >= m_frame.height)
        return {-1, -1, -1, -1};
    // Image rows run downwards while design y runs upwards: at height 64, y = 0 reads row 63.
    const uint8_t* p = m_frame.at(x, m_frame.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult colorNear(const Rgba& actual, const Rgba& expected, int tolerance) {
    // Only red, green and blue are compared, and the tolerance is inclusive: with 3, 203 matches
    // 200 but 204 does not.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") expected ("
                   << expected[0] << ", " << expected[1] << ", " << expected[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace gx::test
