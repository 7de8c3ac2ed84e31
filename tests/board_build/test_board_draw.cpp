// The board drawn through the OpenGL renderer: pieces over the background, ice over pieces, the
// shade between background and pieces, and the 75-unit grid from the board's origin.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "LevelSource.h"
#include "StageWriter.h"
#include "board/GlimPlayingScene2.h"
#include "board/RandomGenerator.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/fx/ArmatureDataManager.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GLRenderTarget.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLWindow.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

using Rgb = std::array<int, 3>;

// Draws real boards into an offscreen target and reads colours back. A test calls settledBoard,
// then drawFrame, then pixel, which looks at the last frame read.
class BoardDrawTest : public ::testing::Test {
protected:
    // Frame and design resolution share this size, so one design unit is one pixel and pixel()
    // needs no scaling.
    static constexpr int kWidth = 614;
    static constexpr int kHeight = 1092;

    void SetUp() override {
        gx::setLogEnabled(false);
        gx::FileUtils::getInstance().addSearchPath(GLIM_RESOURCE_DIR);
        gx::AudioEngine::select(gx::AudioEngine::Backend::Null);
        // The window comes first because the target and the renderer need its OpenGL context. A
        // failed ASSERT here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(window.create("glim board test", 64, 64, true, false));
        ASSERT_TRUE(target.create(kWidth, kHeight));
        renderer = std::make_unique<gx::gl::GLRenderer>();
        ASSERT_TRUE(renderer->init());
        gx::Director& director = gx::Director::getInstance();
        director.reset();
        director.setFrameSize(kWidth, kHeight);
        director.setDesignResolutionSize(kWidth, kHeight, gx::ResolutionPolicy::ExactFit);
        director.setRenderer(renderer.get());
        // The target stays bound until TearDown, so drawing and reading back both use it and not
        // the window.
        target.bind();
        RandomGenerator::getInstance().seed(3);
    }

    // Releases run while the window, and with it the OpenGL context, still exists: the scene and
    // pooled objects go first, then the caches they drew from, and the renderer last.
    void TearDown() override {
        gx::Director& director = gx::Director::getInstance();
        director.reset();
        gx::AutoreleasePool::getInstance().clear(true);
        gx::ArmatureDataManager::getInstance().clear();
        gx::SpriteFrameCache::getInstance().removeAllSpriteFrames();
        gx::ShaderCache::getInstance().releasePrograms();
        director.getTextureCache()->removeAllTextures();
        // The director was given a bare pointer, so it has to let go before the renderer is
        // destroyed.
        director.setRenderer(nullptr);
        renderer.reset();
        gx::gl::GLRenderTarget::bindDefault();
        gx::AudioEngine::destroyInstance();
        gx::setLogEnabled(true);
    }

    // A board of fixed green pieces (code 502) and other codes, dropped and settled.
    GlimPlayingScene2* settledBoard(int columns, int rows, std::vector<int> cells) {
        levelc::LevelSource source;
        source.moves = 10;
        source.targets = {TargetConfig(1, 2, 10)};
        source.starScores = {1000, 2000, 3000};
        source.spawnWeights = {{2, 100}};
        source.columns = columns;
        source.rows = rows;
        source.cells = std::move(cells);
        GlimPlayingScene2* board = GlimPlayingScene2::createWithStage(1, levelc::StageWriter::write(source));
        gx::Scene* scene = gx::Scene::create();
        scene->addChild(board);
        // The scene must be running before the drop starts, since the main loop below advances the
        // running scene.
        gx::Director::getInstance().runWithScene(scene);
        board->initDrop();
        // Sixty steps of 1/60 s give the drop one second of game time, independent of the real
        // clock.
        for (int i = 0; i < 60; ++i) gx::Director::getInstance().mainLoop(1.0f / 60);
        return board;
    }

    void drawFrame() {
        gx::Director::getInstance().drawScene();
        // Each call replaces the stored picture, so colours to be compared across two draws must
        // be read before the second one.
        frame = renderer->readFrame();
    }

    // Design coordinates, y up.
    Rgb pixel(float x, float y) const {
        // Image rows run from the top while design y runs upwards: with a height of 1092, y = 0
        // reads row 1091.
        const int px = static_cast<int>(x), py = frame.height - 1 - static_cast<int>(y);
        // No real channel is negative, so -1 marks a missing frame or a point outside it.
        if (frame.empty() || px < 0 || py < 0 || px >= frame.width || py >= frame.height) return {-1, -1, -1};
        const uint8_t* p = frame.at(px, py);
        return {p[0], p[1], p[2]};
    }

    // Takes the reference colour straight from the picture file, without the renderer, so the
    // drawn pixel is checked against an independent value.
    static Rgb pictureCentre(const std::string& path) {
        gx::Image image = gx::decodeImage(gx::FileUtils::getInstance().getDataFromFile(path));
        if (image.empty()) return {-1, -1, -1};
        const uint8_t* p = image.at(image.width / 2, image.height / 2);
        return {p[0], p[1], p[2]};
    }

    // Compares channel by channel: with tolerance 6, a red of 100 matches 106 but not 107, and one
    // channel too far off is enough to fail.
    static bool near(const Rgb& a, const Rgb& b, int tolerance = 6) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[static_cast<size_t>(i)] - b[static_cast<size_t>(i)]) > tolerance) return false;
        return true;
    }

    // Members are destroyed in reverse order, so the window outlives the target, whose OpenGL
    // objects need its context.
    gx::gl::GLWindow window;
    gx::gl::GLRenderTarget target;
    std::unique_ptr<gx::gl::GLRenderer> renderer;
    gx::Image frame;
};

TEST_F(BoardDrawTest, PiecesStandOnTheGridOverTheBackgroundAndIceCoversThem) {
    // Bottom row: plain green, green under ice, outside; the gaps between cells show background.
    GlimPlayingScene2* board = settledBoard(3, 1, {502, 602, 0});
    drawFrame();
    const gx::Vec2 plain = board->cellPosition(0, 0);
    const gx::Vec2 iced = board->cellPosition(0, 1);
    EXPECT_FLOAT_EQ(iced.x - plain.x, 75);
    const Rgb green = pictureCentre("Images/gameball/green.png");
    // Stops if the picture could not be read; otherwise two failed reads, both -1, would pass as
    // the same colour.
    ASSERT_NE(green[0], -1);
    EXPECT_TRUE(near(pixel(plain.x, plain.y), green));
    // Half-transparent ice changes what shows of the piece under it.
    EXPECT_FALSE(near(pixel(iced.x, iced.y), green, 2));
    // Between two cells (37 units from each centre) only the background shows.
    const Rgb between = pixel(plain.x + 37.5f, plain.y + 30);
    // Half the 75-unit step across and 30 up puts this point about 48 units from both centres.
    EXPECT_FALSE(near(between, green, 2));
}

TEST_F(BoardDrawTest, ShadeDarkensTheBackgroundButNotThePieces) {
    GlimPlayingScene2* board = settledBoard(2, 1, {502, 502});
    const gx::Vec2 piece = board->cellPosition(0, 0);
    const gx::Vec2 empty(piece.x, piece.y + 150);  // two cells above the one-row board
    drawFrame();
    // Both colours are saved now because the second drawFrame overwrites the frame they come from.
    const Rgb pieceBefore = pixel(piece.x, piece.y), emptyBefore = pixel(empty.x, empty.y);
    board->shadeLayer->setColor(gx::Color3B(0, 0, 0));
    board->shadeLayer->setVisible(true);
    drawFrame();
    // The piece is compared with its own earlier pixel, so a small tolerance is enough: a shade
    // drawn above the pieces would darken it.
    EXPECT_TRUE(near(pixel(piece.x, piece.y), pieceBefore, 2));
    const Rgb emptyAfter = pixel(empty.x, empty.y);
    // The three channels together must fall by more than 30: a sum of 300 has to end below 270,
    // which rules out a mere rounding difference.
    EXPECT_LT(emptyAfter[0] + emptyAfter[1] + emptyAfter[2], emptyBefore[0] + emptyBefore[1] + emptyBefore[2] - 30);
}

}  // namespace
