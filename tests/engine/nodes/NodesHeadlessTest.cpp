// Nodes under the null renderer: real sizes from pictures, sheets and fonts with nothing drawn;
// nine-slice and bar geometry; the progress actions on the virtual clock; bad input.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/nodes/Label.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/NineSlice.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Nodes.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/nodes/SpriteSheet.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TestPictures.h"
#include "engine/render/TextureCache.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VirtualClock.h"

namespace gx::test {
namespace {

const char* kFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

class HeadlessNodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = makeTempFolder();
        FileUtils::getInstance().clearSearchPaths();
        FileUtils::getInstance().addSearchPath(m_folder);
        Director::getInstance().setRenderer(nullptr);
    }
    void TearDown() override {
        Director::getInstance().reset();
        SpriteFrameCache::getInstance().removeAllSpriteFrames();
        Director::getInstance().getTextureCache()->removeAllTextures();
        std::filesystem::remove_all(m_folder);
    }
    void writeText(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(m_folder + name).parent_path());
        ASSERT_TRUE(FileUtils::getInstance().writeFileAtomically(m_folder + name, text));
    }
    std::string m_folder;
};

const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>texture</key><string>sheet.png</string>
  <key>frames</key><dict>
    <key>ring.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>24</integer><key>h</key><integer>16</integer></dict>
    <key>dot.png</key><dict><key>x</key><integer>24</integer><key>y</key><integer>0</integer>
      <key>w</key><real>8</real><key>h</key><integer>8</integer></dict>
    <key>wide.png</key><dict><key>x</key><integer>20</integer><key>y</key><integer>10</integer>
      <key>w</key><integer>100</integer><key>h</key><integer>100</integer></dict>
    <key>broken.png</key><dict><key>x</key><integer>0</integer></dict>
  </dict>
</dict></plist>)";

TEST_F(HeadlessNodesTest, SpritesTakeTheSizeOfTheirPictureOrFrame) {
    writeTestPng(m_folder, "Images/sheet/sheet.png", solidImage(32, 16, {255, 255, 255, 255}));
    writeTestPng(m_folder, "Images/ball.png", solidImage(30, 20, {255, 0, 0, 255}));
    writeText("Images/sheet/sheet.plist", kSheet);
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("Images/sheet/sheet.plist"));

    Sprite* ball = Sprite::create("Images/ball.png");
    EXPECT_EQ(ball->getContentSize(), Size(30, 20));
    Sprite* ring = Sprite::createWithSpriteFrameName("ring.png");
    EXPECT_EQ(ring->getContentSize(), Size(24, 16));
    EXPECT_EQ(ring->getTextureRect(), Rect(0, 0, 24, 16));
    // A frame reaching past its texture is cut to it.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("wide.png")->getContentSize(), Size(12, 6));
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("broken.png"), nullptr);

    ball->setSpriteFrame("dot.png");
    EXPECT_EQ(ball->getContentSize(), Size(8, 8));
    EXPECT_TRUE(ball->isFrameDisplayed(SpriteFrameCache::getInstance().getSpriteFrameByName("dot.png")));
    ball->setTexture("Images/ball.png");
    EXPECT_EQ(ball->getContentSize(), Size(30, 20));

    // Missing pictures and frames give empty sprites, not nullptr.
    Sprite* missing = Sprite::create("Images/none.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    ASSERT_NE(Sprite::createWithSpriteFrameName("none.png"), nullptr);

    // Drawing headless submits quads but touches no pixels.
    Scene* scene = Scene::create();
    scene->addChild(ball);
    scene->addChild(missing);
    Director::getInstance().runWithScene(scene);
    Director::getInstance().getNullRenderer().resetStats();
    Director::getInstance().drawScene();
    EXPECT_EQ(Director::getInstance().getNullRenderer().getStats().drawCalls, 1u);
}

TEST_F(HeadlessNodesTest, PicturesWhollyOutsideTheDesignAreaAreNotSubmitted) {
    writeTestPng(m_folder, "Images/ball.png", solidImage(30, 20, {255, 0, 0, 255}));
    Director& director = Director::getInstance();
    director.setFrameSize(100, 100);
    director.setDesignResolutionSize(100, 100, ResolutionPolicy::NoBorder);
    struct Case {
        Vec2 at;  // the ball's centre; it is 30 x 20
        size_t drawn;
    };
    const Case cases[] = {
        {{50, 50}, 1},     // inside
        {{-10, 50}, 1},    // straddling the left edge
        {{110, 95}, 1},    // straddling the top-right corner
        {{-16, 50}, 0},    // just past the left edge
        {{50, 111}, 0},    // just above the top
        {{400, -300}, 0},  // far away
    };
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        Sprite* ball = Sprite::create("Images/ball.png");
        ball->setPosition(c.at);
        scene->addChild(ball);
        director.runWithScene(scene);
        director.getNullRenderer().resetStats();
        director.drawScene();
        EXPECT_EQ(director.getNullRenderer().getStats().drawCalls, c.drawn) << c.at.x << ", " << c.at.y;
        director.reset();
    }
}

TEST_F(HeadlessNodesTest, DamagedSheetsAreRefused) {
    writeText("bad1.plist", "<plist><dict><key>frames</key><dict/></dict></plist>");
    writeText("bad2.plist", "<plist><dict><key>texture</key><string>x.png");
    writeText("bad3.plist", "<plist><dict><key>texture</key><string>missing.png</string></dict></plist>");
    for (const char* name : {"bad1.plist", "bad2.plist", "bad3.plist", "absent.plist"}) {
        EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(name)) << name;
    }
    SpriteSheet sheet;
    ASSERT_TRUE(parseSpriteSheet(kSheet, sheet));
    EXPECT_EQ(sheet.texture, "sheet.png");
    ASSERT_EQ(sheet.frames.size(), 3u);  // the frame without a size is skipped
    EXPECT_EQ(sheet.frames[1].name, "dot.png");
    EXPECT_EQ(sheet.frames[1].rect, Rect(24, 0, 8, 8));

    // Numbers that are not finite leave a frame with no usable rectangle.
    ASSERT_TRUE(
        parseSpriteSheet("<plist><dict><key>texture</key><string>s.png</string><key>frames</key><dict>"
                         "<key>a</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
                         "<key>w</key><real>nan</real><key>h</key><integer>4</integer></dict>"
                         "<key>b</key><dict><key>x</key><real>inf</real><key>y</key><integer>0</integer>"
                         "<key>w</key><integer>4</integer><key>h</key><integer>4</integer></dict>"
                         "</dict></dict></plist>",
                         sheet));
    EXPECT_TRUE(sheet.frames.empty());
}

TEST_F(HeadlessNodesTest, LargeShapesAreSplitIntoDrawCallsTheBackendsAccept) {
    DrawNode* shapes = DrawNode::create();
    // 131,070 vertices: two full calls and a few left over, never a call the backend refuses.
    for (size_t i = 0; i < kMaxVerticesPerDraw / 3 + 1; ++i)
        shapes->drawSolidRect({0, 0}, {1, 1}, {1, 1, 1, 1});
    Scene* scene = Scene::create();
    scene->addChild(shapes);
    Director::getInstance().runWithScene(scene);
    NullRenderer& null = Director::getInstance().getNullRenderer();
    null.resetStats();
    Director::getInstance().drawScene();
    size_t vertices = (kMaxVerticesPerDraw / 3 + 1) * 6;
    EXPECT_EQ(null.getStats().vertices, vertices);
    EXPECT_EQ(null.getStats().drawCalls, (vertices + kMaxVerticesPerDraw - 1) / kMaxVerticesPerDraw);
}

// Round dots are counted when added and cut into their triangles when drawn; a Director told not
// to draw its frames draws nothing until asked for a frame (a screenshot), and a reset draws again.
TEST_F(HeadlessNodesTest, DotsAreCutWhenDrawnAndFramesMaySkipDrawing) {
    DrawNode* shapes = DrawNode::create();
    shapes->drawSegment({0, 0}, {10, 0}, 4, {1, 0, 0, 1});
    const size_t triangles = 2 + 2 * 16;
    EXPECT_EQ(shapes->getTriangleCount(), triangles);
    Scene* scene = Scene::create();
    scene->addChild(shapes);
    Director& d = Director::getInstance();
    d.runWithScene(scene);
    NullRenderer& null = d.getNullRenderer();

    d.setFrameDrawing(false);
    null.resetStats();
    d.mainLoop(0.1f);
    EXPECT_EQ(null.getStats().vertices, 0u);
    d.drawScene();
    EXPECT_EQ(null.getStats().vertices, 3 * triangles);

    d.reset();
    EXPECT_TRUE(d.getFrameDrawing());
    shapes = DrawNode::create();
    shapes->drawDot({5, 5}, 3, {0, 1, 0, 1});
    scene = Scene::create();
    scene->addChild(shapes);
    d.runWithScene(scene);
    null.resetStats();
    d.mainLoop(0.1f);
    EXPECT_EQ(null.getStats().vertices, 3u * 16u);
    shapes->clear();
    EXPECT_TRUE(shapes->isEmpty());
}

TEST_F(HeadlessNodesTest, LabelSizesFollowTheirText) {
    Label* label = Label::createWithTTF("12", kFont, 30);
    Size two = label->getContentSize();
    EXPECT_GT(two.width, 10);
    EXPECT_GT(two.height, 25);
    label->setString("12345");
    EXPECT_GT(label->getContentSize().width, 2 * two.width);
    EXPECT_EQ(label->getContentSize().height, two.height);
    label->setString("12\n34");
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_EQ(label->getContentSize().height, 2 * two.height);
    label->setLineHeight(50);
    EXPECT_EQ(label->getContentSize().height, 100);
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    label->setFontSize(60);
    label->setString("12");
    EXPECT_NEAR(label->getContentSize().width, 2 * two.width, two.width * 0.15);

    Label* boxed = Label::createWithTTF("x", kFont, 20, Size(200, 0), TextHAlignment::Center);
    EXPECT_EQ(boxed->getContentSize().width, 200);
    boxed->setDimensions(0, 90);
    EXPECT_LT(boxed->getContentSize().width, 50);
    EXPECT_EQ(boxed->getContentSize().height, 90);
}

TEST_F(HeadlessNodesTest, CharacterMapLabelSizes) {
    writeTestPng(m_folder, "fonts/number.png", solidImage(180, 24, {255, 255, 255, 255}));
    LabelAtlas* digits = LabelAtlas::create("1234", "fonts/number.png", 18, 24, '0');
    EXPECT_EQ(digits->getContentSize(), Size(72, 24));
    digits->setString("1/30");  // '/' lies before '0': a blank that still takes its place
    EXPECT_EQ(digits->getContentSize(), Size(72, 24));
    digits->setSpacing(-2);
    EXPECT_EQ(digits->getContentSize(), Size(66, 24));
    digits->setString("");
    EXPECT_EQ(digits->getContentSize(), Size(0, 0));
    ASSERT_NE(LabelAtlas::create("1", "fonts/none.png", 18, 24, '0'), nullptr);
    ASSERT_NE(LabelAtlas::create("1", "fonts/number.png", 0, 24, '0'), nullptr);
}

TEST(NineSliceTest, PatchesKeepCornersAndClampInsets) {
    struct Case {
        const char* name;
        Rect source, centre;
        Size size;
        float left, middle, right, top, centreHeight, bottom;  // target widths and heights
    };
    const Case cases[] = {
        {"panel", Rect(0, 0, 56, 252), Rect(20, 0, 16, 252), Size(400, 252), 20, 360, 20, 0, 252, 0},
        {"centre past the right edge", Rect(0, 0, 220, 210), Rect(201, 0, 20, 210), Size(614, 190), 201, 413,
         0, 0, 190, 0},
        {"whole picture stretches", Rect(0, 0, 26, 90), Rect(0, 0, 26, 90), Size(520, 90), 0, 520, 0, 0, 90,
         0},
        {"smaller than its caps", Rect(0, 0, 12, 12), Rect(4, 4, 4, 4), Size(4, 12), 2, 0, 2, 4, 4, 4},
        {"no insets: middle third", Rect(0, 0, 30, 30), Rect(), Size(60, 30), 10, 40, 10, 10, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = computeNineSlice(c.source, c.centre, c.size);
        EXPECT_FLOAT_EQ(p[0].target.size.width, c.left);
        EXPECT_FLOAT_EQ(p[1].target.size.width, c.middle);
        EXPECT_FLOAT_EQ(p[2].target.size.width, c.right);
        EXPECT_FLOAT_EQ(p[0].target.size.height, c.top);
        EXPECT_FLOAT_EQ(p[3].target.size.height, c.centreHeight);
        EXPECT_FLOAT_EQ(p[6].target.size.height, c.bottom);
        // The top-left patch touches the node's top-left corner; sources tile the source rect.
        EXPECT_FLOAT_EQ(p[0].target.getMaxY(), c.size.height);
        EXPECT_FLOAT_EQ(p[8].target.getMaxX(), c.size.width);
        EXPECT_FLOAT_EQ(p[8].source.getMaxX(), c.source.getMaxX());
        EXPECT_FLOAT_EQ(p[8].source.getMaxY(), c.source.getMaxY());
    }
}

TEST_F(HeadlessNodesTest, NineSliceSpriteSizes) {
    writeTestPng(m_folder, "Images/dialog/startkuang.png", solidImage(56, 252, {1, 2, 3, 255}));
    NineSliceSprite* panel =
        NineSliceSprite::create("Images/dialog/startkuang.png", Rect(0, 0, 56, 252), Rect(20, 0, 16, 252));
    EXPECT_EQ(panel->getContentSize(), Size(56, 252));
    panel->setPreferredSize(Size(400, 252));
    EXPECT_EQ(panel->getContentSize(), Size(400, 252));
    // A source rectangle past the picture is cut to it.
    EXPECT_EQ(NineSliceSprite::create("Images/dialog/startkuang.png", Rect(0, 0, 100, 300), Rect())
                  ->getSourceRect(),
              Rect(0, 0, 56, 252));
    ASSERT_NE(NineSliceSprite::create("Images/none.png", Rect(0, 0, 10, 10), Rect()), nullptr);
}

TEST(ProgressGeometryTest, VisiblePartFollowsMidpointRateAndPercentage) {
    struct Case {
        Vec2 midpoint, rate;
        float percentage;
        Rect expected;
    };
    const Case cases[] = {
        {{0, 0.5f}, {1, 0}, 50, Rect(0, 0, 0.5f, 1)},       // from the left
        {{1, 0.5f}, {1, 0}, 25, Rect(0.75f, 0, 0.25f, 1)},  // from the right
        {{0.5f, 0}, {0, 1}, 40, Rect(0, 0, 1, 0.4f)},       // from the bottom
        {{0.5f, 0.5f}, {1, 1}, 50, Rect(0.25f, 0.25f, 0.5f, 0.5f)},
        {{0, 0.5f}, {1, 0}, 150, Rect(0, 0, 1, 1)},  // clamped to 100
        {{0, 0.5f}, {1, 0}, -5, Rect(0, 0, 0, 1)},   // clamped to 0
    };
    Sprite* sprite = Sprite::create();
    for (const Case& c : cases) {
        ProgressTimer* bar = ProgressTimer::create(sprite);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        Rect f = bar->visibleFraction();
        EXPECT_NEAR(f.getMinX(), c.expected.getMinX(), 1e-6) << c.percentage;
        EXPECT_NEAR(f.getMinY(), c.expected.getMinY(), 1e-6) << c.percentage;
        EXPECT_NEAR(f.size.width, c.expected.size.width, 1e-6) << c.percentage;
        EXPECT_NEAR(f.size.height, c.expected.size.height, 1e-6) << c.percentage;
    }
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    Director::getInstance().reset();
}

TEST_F(HeadlessNodesTest, ProgressActionsMoveThePercentageOverTime) {
    writeTestPng(m_folder, "bar.png", solidImage(40, 10, {0, 255, 0, 255}));
    Scene* scene = Scene::create();
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("bar.png"));
    EXPECT_EQ(bar->getContentSize(), Size(40, 10));
    scene->addChild(bar);
    Director::getInstance().runWithScene(scene);
    VirtualClock clock(0.05f);
    bar->runAction(ProgressFromTo::create(1.0f, 20, 60));
    clock.runFrames(10);
    EXPECT_NEAR(bar->getPercentage(), 40, 0.5);
    clock.runFrames(12);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 60);
    bar->runAction(ProgressTo::create(0.5f, 10));
    clock.runFrames(5);
    EXPECT_NEAR(bar->getPercentage(), 35, 0.5);
    clock.runFrames(6);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 10);
}

}  // namespace
}  // namespace gx::test
