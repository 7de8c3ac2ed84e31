// The game in its desktop window, resized to another shape: the window is resizable, the launch
// canvas stays, and the frame shows all of it between black bars.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/AppDelegate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/fx/ArmatureDataManager.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLWindow.h"
#include "engine/scene/Director.h"
#include "hosts/window/GameWindow.h"
#include "hosts/window/WindowInput.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"

namespace gx::desktop {
namespace {

class WindowResizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEnabled(false);
        m_folder = std::filesystem::temp_directory_path() / ("glim-resize-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        FileUtils::getInstance().setWritablePath(m_folder.string());
        FileUtils::getInstance().addSearchPath(GLIM_RESOURCE_DIR);
        AudioEngine::select(AudioEngine::Backend::Null);
        GameDataSaver::resetInstance();
        MapControl::resetInstance();
        Director::getInstance().reset();
    }

    void TearDown() override {
        Director& director = Director::getInstance();
        director.reset();
        m_app.reset();
        director.reset();
        AutoreleasePool::getInstance().clear(true);
        ArmatureDataManager::getInstance().clear();
        SpriteFrameCache::getInstance().removeAllSpriteFrames();
        ShaderCache::getInstance().releasePrograms();
        director.getTextureCache()->removeAllTextures();
        director.setRenderer(nullptr);
        m_renderer.reset();
        clearFontCache();
        AudioEngine::destroyInstance();
        GameDataSaver::resetInstance();
        MapControl::resetInstance();
        std::filesystem::remove_all(m_folder);
        setLogEnabled(true);
    }

    std::filesystem::path m_folder;
    gl::GLWindow m_window;
    std::unique_ptr<gl::GLRenderer> m_renderer;
    std::unique_ptr<AppDelegate> m_app;
};

bool isBlack(const Image& frame, int x, int y) {
    const uint8_t* p = frame.at(x, y);
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

TEST_F(WindowResizeTest, AWiderWindowShowsTheWholeCanvasBetweenBlackBars) {
    ASSERT_TRUE(openGameWindow(m_window, 450, 800, true));
    EXPECT_TRUE(SDL_GetWindowFlags(m_window.window()) & SDL_WINDOW_RESIZABLE);
    m_renderer = std::make_unique<gl::GLRenderer>();
    ASSERT_TRUE(m_renderer->init());
    Director& director = Director::getInstance();
    int w = 0, h = 0;
    m_window.drawableSize(w, h);
    director.setFrameSize(static_cast<float>(w), static_cast<float>(h));
    director.setRenderer(m_renderer.get());
    const char* argv[] = {"glim", "--drop"};
    m_app = std::make_unique<AppDelegate>(2, const_cast<char**>(argv));
    ASSERT_TRUE(m_app->applicationDidFinishLaunching());
    const Size canvas = director.getWinSize();

    WindowInput input(m_window, *m_app);
    SDL_SetWindowSize(m_window.window(), 800, 600);
    for (int i = 0; i < 100 && director.getFrameSize() != Size(800, 600); ++i) {
        ASSERT_TRUE(input.pumpEvents());
        SDL_Delay(10);
    }
    ASSERT_EQ(director.getFrameSize(), Size(800, 600));
    EXPECT_EQ(director.getWinSize(), canvas);
    // As the host loop runs: draw and swap (the swap lets the driver take the new size), and the
    // frame read back before its swap.
    for (int i = 0; i < 30; ++i) {
        director.mainLoop(1.0f / 60);
        m_window.swap();
    }
    director.mainLoop(1.0f / 60);
    const Image frame = m_renderer->readFrame();
    ASSERT_EQ(frame.width, 800);
    ASSERT_EQ(frame.height, 600);

    // The canvas is 600 high and about 338 wide in the middle: its four corners show the game.
    const Vec2 corners[] = {
        {2, 2}, {canvas.width - 2, 2}, {2, canvas.height - 2}, {canvas.width - 2, canvas.height - 2}};
    for (const Vec2& corner : corners) {
        const Vec2 at = director.convertToUI(corner);
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        ASSERT_TRUE(x >= 0 && y >= 0 && x < 800 && y < 600) << corner.x << ", " << corner.y;
        EXPECT_FALSE(isBlack(frame, x, y)) << corner.x << ", " << corner.y;
    }
    // The bars beside it are black from top to bottom.
    const int left = static_cast<int>(director.convertToUI({0, 0}).x);
    const int right = static_cast<int>(director.convertToUI({canvas.width, 0}).x) + 1;
    ASSERT_GT(left, 100);
    for (int y : {0, 300, 599}) {
        for (int x : {0, left / 2, left - 2, right + 1, (right + 800) / 2, 799})
            EXPECT_TRUE(isBlack(frame, x, y)) << x << ", " << y;
    }
}

}  // namespace
}  // namespace gx::desktop
