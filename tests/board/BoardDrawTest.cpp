// The board drawn through the OpenGL renderer: pieces over the background, ice over pieces, the
// shade between background and pieces, the 75-unit grid, and the link frame beside the head bar.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "board/GlimPlayingScene2.h"
#include "board/GlimTopLayer.h"
#include "board/RandomGenerator.h"
#include "board/levelfile/LevelSource.h"
#include "board/levelfile/StageWriter.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/event/EventDispatcher.h"
#include "engine/fx/ArmatureDataManager.h"
#include "engine/nodes/Label.h"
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
#include "progress/GameDataSaver.h"
#include "shell/PreloadLists.h"

namespace {

using Rgb = std::array<int, 3>;

// Renders real frames into an offscreen target and checks single pixels. A test places a board
// with settledBoard, calls drawFrame to render and read back, then asks pixel for colours. pixel
// looks at the last frame read, so a change to the board shows only after another drawFrame.
class BoardDrawTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 614;
    static constexpr int kHeight = 1092;

    void SetUp() override {
        gx::setLogEnabled(false);
        gx::FileUtils::getInstance().addSearchPath(GLIM_RESOURCE_DIR);
        gx::AudioEngine::select(gx::AudioEngine::Backend::Null);
        // The small window is there for its OpenGL context; the target and the renderer need a
        // current one, so it comes first.
        ASSERT_TRUE(window.create("glim board test", 64, 64, true, false));
        ASSERT_TRUE(target.create(kWidth, kHeight));
        renderer = std::make_unique<gx::gl::GLRenderer>();
        ASSERT_TRUE(renderer->init());
        gx::Director& director = gx::Director::getInstance();
        director.reset();
        director.setFrameSize(kWidth, kHeight);
        // Frame, design and target sizes are all the same, so one design unit is one pixel and
        // board positions can be used to look up pixels directly.
        director.setDesignResolutionSize(kWidth, kHeight, gx::ResolutionPolicy::ExactFit);
        director.setRenderer(renderer.get());
        target.bind();
        RandomGenerator::getInstance().seed(3);
    }

    void TearDown() override {
        gx::Director& director = gx::Director::getInstance();
        director.reset();
        gx::AutoreleasePool::getInstance().clear(true);
        gx::ArmatureDataManager::getInstance().clear();
        preload::forgetLoadedExports();
        gx::SpriteFrameCache::getInstance().removeAllSpriteFrames();
        // Programs and textures are OpenGL objects, so they are released while the context still
        // exists, after the scene and the sprite frames that could use them.
        gx::ShaderCache::getInstance().releasePrograms();
        director.getTextureCache()->removeAllTextures();
        // The director holds a bare pointer to the renderer, so it is cleared before the renderer
        // is destroyed.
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
        // Level 1 as a player who has seen its lesson: no cover darkens the board.
        GameDataSaver::getInstance()->getGuideProgress().assign(12, true);
        GlimPlayingScene2* board = GlimPlayingScene2::createWithStage(1, levelc::StageWriter::write(source));
        gx::Scene* scene = gx::Scene::create();
        scene->addChild(board);
        gx::Director::getInstance().runWithScene(scene);
        board->initDrop();
        // Pieces start one window height above their cells. Sixty frames of 1/60 s give the drop
        // one simulated second to finish, without waiting in real time.
        for (int i = 0; i < 60; ++i) gx::Director::getInstance().mainLoop(1.0f / 60);
        return board;
    }

    void drawFrame() {
        gx::Director::getInstance().drawScene();
        frame = renderer->readFrame();
    }

    // Design coordinates, y up.
    Rgb pixel(float x, float y) const {
        // Design y counts up from the bottom and image rows count down from the top: in a frame
        // 1092 high, y = 0 is row 1091. A point outside the frame gives -1 in all channels, which
        // no real pixel has.
        const int px = static_cast<int>(x), py = frame.height - 1 - static_cast<int>(y);
        if (frame.empty() || px < 0 || py < 0 || px >= frame.width || py >= frame.height) return {-1, -1, -1};
        const uint8_t* p = frame.at(px, py);
        return {p[0], p[1], p[2]};
    }

    static Rgb pictureCentre(const std::string& path) {
        // The expected colour is decoded straight from the picture file, so it does not depend on
        // the renderer being tested. A picture that cannot be decoded gives -1.
        gx::Image image = gx::decodeImage(gx::FileUtils::getInstance().getDataFromFile(path));
        if (image.empty()) return {-1, -1, -1};
        const uint8_t* p = image.at(image.width / 2, image.height / 2);
        return {p[0], p[1], p[2]};
    }

    static bool near(const Rgb& a, const Rgb& b, int tolerance = 6) {
        // The tolerance applies to each channel alone and includes its limit: with 6, a difference
        // of 6 passes and 7 fails.
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[static_cast<size_t>(i)] - b[static_cast<size_t>(i)]) > tolerance) return false;
        return true;
    }

    // Members are destroyed in reverse order, so the window, declared first, keeps its context
    // alive until the target and the renderer are gone.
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
    // Stops here if the picture did not load; the comparisons that follow would say nothing
    // without a real green.
    ASSERT_NE(green[0], -1);
    EXPECT_TRUE(near(pixel(plain.x, plain.y), green));
    // Half-transparent ice changes what shows of the piece under it.
    EXPECT_FALSE(near(pixel(iced.x, iced.y), green, 2));
    // Between two cells (37 units from each centre) only the background shows.
    const Rgb between = pixel(plain.x + 37.5f, plain.y + 30);
    EXPECT_FALSE(near(between, green, 2));
}

TEST_F(BoardDrawTest, ShadeDarkensTheBackgroundButNotThePieces) {
    GlimPlayingScene2* board = settledBoard(2, 1, {502, 502});
    const gx::Vec2 piece = board->cellPosition(0, 0);
    const gx::Vec2 empty(piece.x, piece.y + 150);  // two cells above the one-row board
    drawFrame();
    const Rgb pieceBefore = pixel(piece.x, piece.y), emptyBefore = pixel(empty.x, empty.y);
    board->shadeLayer->setColor(gx::Color3B(0, 0, 0));
    board->shadeLayer->setVisible(true);
    drawFrame();
    EXPECT_TRUE(near(pixel(piece.x, piece.y), pieceBefore, 2));
    const Rgb emptyAfter = pixel(empty.x, empty.y);
    // The shade's opacity is 100 of 255, so black takes away about 39% of the background: a
    // channel sum of 300 would fall by some 118. The margin of 30 keeps small rounding differences
    // from passing as darkening.
    EXPECT_LT(emptyAfter[0] + emptyAfter[1] + emptyAfter[2],
              emptyBefore[0] + emptyBefore[1] + emptyBefore[2] - 30);
}

TEST_F(BoardDrawTest, HeldLinkShowsAllFourSidesOfItsFrame) {
    // A fourteen-piece snake over two rows of seven, and a loop around a 2 x 2 square: both draw
    // the whole frame, whose top bar runs just under the head bar.
    struct Case {
        const char* name;
        int columns;
        std::vector<std::pair<int, int>> path;  // (row, column)
    };
    std::vector<std::pair<int, int>> snake;
    // Steps 0 to 6 go right along row 0. Step 7 is row 1, column 13 - 7 = 6, directly above the
    // last one, and step 13 ends at column 0, so consecutive cells always touch.
    for (int i = 0; i < 14; ++i) snake.push_back({i / 7, i < 7 ? i : 13 - i});
    const std::vector<Case> cases = {
        {"snake", 7, snake},
        {"loop", 2, {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlimPlayingScene2* board =
            settledBoard(c.columns, 2, std::vector<int>(static_cast<size_t>(c.columns) * 2, 502));
        gx::EventDispatcher& touches = *gx::Director::getInstance().getEventDispatcher();
        touches.dispatchTouch(gx::TouchPhase::Began, board->cellPosition(c.path[0].first, c.path[0].second));
        for (size_t i = 1; i < c.path.size(); ++i)
            touches.dispatchTouch(gx::TouchPhase::Moved,
                                  board->cellPosition(c.path[i].first, c.path[i].second));
        ASSERT_TRUE(board->linking);
        // The loop's path ends on the cell it began with, and that closing piece is counted again:
        // four cells give five entries.
        ASSERT_EQ(board->selectedDots.size(), c.path.size());
        gx::Director::getInstance().mainLoop(1.0f / 60);
        drawFrame();
        // The frame is compared with the stored tint of the first linked piece, not with the
        // colours of its picture.
        const gx::Color3B tint = board->selectedDots.front()->getColor();
        const Rgb link = {tint.r, tint.g, tint.b};
        const float W = kWidth, H = kHeight;
        // The points lie near the window edges, clear of the pieces: even with seven columns the
        // leftmost centre is at 307 - 225 = 82, well inside the side probes at 15 units from the
        // edge.
        const struct {
            const char* side;
            float x, y;
        } probes[] = {{"top", 80, H - 150},
                      {"top right", W - 80, H - 150},
                      {"bottom", 80, 15},
                      {"left", 15, H / 2},
                      {"right", W - 15, H / 2}};
        for (const auto& p : probes) EXPECT_TRUE(near(pixel(p.x, p.y), link)) << p.side;
        // Ends the touch and empties the stage, so the next case starts its link on a new board
        // with no finger down.
        touches.dispatchTouch(gx::TouchPhase::Cancelled, board->cellPosition(0, 0));
        gx::Director::getInstance().reset();
    }
}

TEST_F(BoardDrawTest, MovesCountStaysWhiteOverItsWarning) {
    GlimPlayingScene2* board = settledBoard(1, 1, {502});
    GlimTopLayer* bar = board->topLayer;
    bar->setStepNum(5);
    ASSERT_TRUE(bar->movesWarning->isVisible());
    const gx::Label* count = bar->stepLabel;
    // The label's corners in world coordinates bound the area scanned below, which works because
    // world units equal pixels here.
    const gx::Vec2 low = count->convertToWorldSpace({0, 0});
    const gx::Vec2 high =
        count->convertToWorldSpace({count->getContentSize().width, count->getContentSize().height});
    bar->movesWarning->setVisible(false);
    drawFrame();
    // A copy is needed, as the next drawFrame overwrites frame.
    const gx::Image plain = frame;
    bar->movesWarning->setVisible(true);
    drawFrame();
    // The count's white pixels stay white with the warning shown.
    int glyphPixels = 0;
    for (int y = static_cast<int>(low.y); y < static_cast<int>(high.y); ++y) {
        for (int x = static_cast<int>(low.x); x < static_cast<int>(high.x); ++x) {
            const uint8_t* before = plain.at(x, plain.height - 1 - y);
            // Only pixels that were almost pure white without the warning count as part of the
            // digits; their softened edges blend with what lies behind and may change.
            if (before[0] < 245 || before[1] < 245 || before[2] < 245) continue;
            ++glyphPixels;
            ASSERT_TRUE(near(pixel(static_cast<float>(x), static_cast<float>(y)), {255, 255, 255}, 10))
                << "at " << x << ", " << y;
        }
    }
    // Without this the test would also pass if the label drew nothing, since the loop would then
    // have no pixel to compare.
    EXPECT_GT(glyphPixels, 100);
}

}  // namespace
