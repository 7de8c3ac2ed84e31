// Nodes drawn by the OpenGL renderer into an offscreen target and checked pixel by pixel:
// transforms, tint, flips, nine-slice corners, clipping, the grey program, bar progress,
// labels, and batching.
#include <gtest/gtest.h>

#include "engine/nodes/ClippingRectangleNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/RenderTestSupport.h"

namespace gx::test {
namespace {

// Channels are straight 0 to 255 values in red, green, blue, alpha order. kBlack also stands for
// the background: a pixel that nothing was drawn on is expected to equal it.
const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kWhite{255, 255, 255, 255};

// Keeps every scene root a test makes alive until the test ends. Several tests build one scene per
// case in a loop, so the roots are collected in a list rather than held in a single member.
class GLNodesTest : public GLSceneTest {
protected:
    // Returns a new empty scene root. The extra retain() belongs to m_roots and is paid back in
    // TearDown(), so a test must not release the node itself. A fresh root per case also keeps the
    // sprites of earlier cases out of the next frame.
    Node* root() {
        Node* node = Node::create();
        node->retain();
        m_roots.push_back(node);
        return node;
    }
    // The roots are released before the base fixture tears down, so the nodes and whatever they
    // hold go first. Reversing the two steps would release nodes after the base has finished its
    // own cleanup.
    void TearDown() override {
        for (Node* n : m_roots) n->release();
        m_roots.clear();
        GLSceneTest::TearDown();
    }
    std::vector<Node*> m_roots;
};

TEST_F(GLNodesTest, TintedSpriteLandsWherePositionAnchorScaleAndRotationSay) {
    struct Case {
        const char* name;
        Vec2 anchor;
        float scale, rotation;
        // With the centre anchor the box starts at 32 - 10/2 = 27 and 32 - 6/2 = 29. With the
        // top-right anchor the unturned box would be x 22..32, y 26..32; half a turn about (32,
        // 32) puts it at x 32..42, y 32..38.
        Rect expected;  // world box the sprite must cover
    };
    // A 10 × 6 sprite at (32, 32).
    const Case cases[] = {
        {"centre anchor", {0.5f, 0.5f}, 1, 0, Rect(27, 29, 10, 6)},
        {"corner anchor, scale 2", {0, 0}, 2, 0, Rect(32, 32, 20, 12)},
        // Clockwise quarter turn about the bottom-left: x runs down, y runs right.
        {"corner anchor, scale 2, 90 degrees", {0, 0}, 2, 90, Rect(32, 12, 12, 20)},
        {"top-right anchor, 180 degrees", {1, 1}, 1, 180, Rect(32, 32, 10, 6)},
    };
    // The picture is white so that the tint alone decides the colour: white multiplied by red
    // comes out as pure red.
    std::string file = addPicture("white.png", solidImage(10, 6, kWhite));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* scene = root();
        Sprite* sprite = Sprite::create(file);
        sprite->setColor(Color3B(255, 0, 0));
        sprite->setPosition(32, 32);
        sprite->setAnchorPoint(c.anchor);
        sprite->setScale(c.scale);
        sprite->setRotation(c.rotation);
        scene->addChild(sprite);
        drawFrame(scene);
        const Rect& e = c.expected;
        // The probes sit at the centre, just inside two opposite corners, and just outside each of
        // the four sides. A wrong size, offset or direction of rotation therefore makes at least
        // one of them miss. For the box at (27, 29) the inside corners are (28, 30) and (36, 34).
        EXPECT_TRUE(colorNear(pixel(int(e.getMidX()), int(e.getMidY())), kRed));
        EXPECT_TRUE(colorNear(pixel(int(e.getMinX()) + 1, int(e.getMinY()) + 1), kRed));
        EXPECT_TRUE(colorNear(pixel(int(e.getMaxX()) - 1, int(e.getMaxY()) - 1), kRed));
        EXPECT_TRUE(colorNear(pixel(int(e.getMinX()) - 1, int(e.getMidY())), kBlack));
        EXPECT_TRUE(colorNear(pixel(int(e.getMaxX()) + 1, int(e.getMidY())), kBlack));
        EXPECT_TRUE(colorNear(pixel(int(e.getMidX()), int(e.getMinY()) - 1), kBlack));
        EXPECT_TRUE(colorNear(pixel(int(e.getMidX()), int(e.getMaxY()) + 1), kBlack));
    }
}

TEST_F(GLNodesTest, FlipsMirrorThePictureAndOpacityBlends) {
    // As the cases below show, the four colours go to the bottom-left, bottom-right, top-left and
    // top-right as seen on screen. All four differ, so each combination of flips puts a different
    // colour in the bottom-left.
    std::string file = addPicture("quads.png", quadrantImage(16, 16, kRed, kGreen, kBlue, kWhite));
    struct Case {
        bool flipX, flipY;
        Rgba bottomLeft, topRight;
    };
    for (const Case& c : {Case{false, false, kRed, kWhite}, Case{true, false, kGreen, kBlue},
                          Case{false, true, kBlue, kGreen}, Case{true, true, kWhite, kRed}}) {
        Node* scene = root();
        Sprite* sprite = Sprite::create(file);
        sprite->setPosition(32, 32);
        sprite->setScale(2);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        scene->addChild(sprite);
        drawFrame(scene);
        // Doubled in size, the sprite covers 16..48 on both axes and its quadrants meet at 32, so
        // (20, 20) lies in the bottom-left quadrant and (44, 44) in the top-right one.
        EXPECT_TRUE(colorNear(pixel(20, 20), c.bottomLeft)) << c.flipX << c.flipY;
        EXPECT_TRUE(colorNear(pixel(44, 44), c.topRight)) << c.flipX << c.flipY;
    }
    Node* scene = root();
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(32, 32);
    sprite->setOpacity(128);
    scene->addChild(sprite);
    drawFrame(scene);
    // The unscaled sprite covers 24..40, which puts (28, 28) in the red quadrant. Red at opacity
    // 128 over black gives 255 × 128/255 = 128; the tolerance of 4 allows for rounding.
    EXPECT_TRUE(colorNear(pixel(28, 28), {128, 0, 0, 255}, 4));
}

TEST_F(GLNodesTest, NineSliceKeepsItsCornersAtAnySize) {
    // 12 × 12: red 4-pixel corners, green edges, blue centre.
    Image picture = solidImage(12, 12, kBlue);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // Columns and rows 0..3 and 8..11 form the border. The pattern is the same mirrored
            // either way, so it does not matter here whether row 0 is the top or the bottom.
            bool edgeX = x < 4 || x >= 8, edgeY = y < 4 || y >= 8;
            const Rgba& c = edgeX && edgeY ? kRed : (edgeX || edgeY ? kGreen : kBlue);
            for (int i = 0; i < 4; ++i) picture.at(x, y)[i] = static_cast<uint8_t>(c[i]);
        }
    std::string file = addPicture("panel.png", picture);
    // The sizes cover the picture's own size, stretching on both axes, and stretching mostly
    // sideways. At 60 × 16 the corners take 4 + 4 of the height and leave a middle band of 8.
    for (Size size : {Size(12, 12), Size(40, 30), Size(60, 16)}) {
        SCOPED_TRACE(size.width);
        Node* scene = root();
        // The second rectangle is the part that stretches: 4 × 4 starting at (4, 4), which leaves
        // a 4-pixel border on every side of the 12 × 12 picture.
        NineSliceSprite* panel = NineSliceSprite::create(file, Rect(0, 0, 12, 12), Rect(4, 4, 4, 4));
        panel->setPreferredSize(size);
        panel->setAnchorPoint(Vec2(0, 0));
        panel->setPosition(2, 2);
        scene->addChild(panel);
        drawFrame(scene);
        // x1 and y1 are the first pixels beyond the panel. For the 40 × 30 size the panel fills x
        // 2..41 and y 2..31, so x1 = 42 and y1 = 32.
        const int x0 = 2, y0 = 2, x1 = 2 + int(size.width), y1 = 2 + int(size.height);
        // The first four points lie in the four corners. The last two are the innermost pixels of
        // the bottom-left and top-right corners, so a corner squeezed below 4 pixels shows another
        // colour there.
        for (auto [x, y] : {std::pair{x0 + 1, y0 + 1},
                            {x1 - 2, y0 + 1},
                            {x0 + 1, y1 - 2},
                            {x1 - 2, y1 - 2},
                            {x0 + 3, y0 + 3},
                            {x1 - 4, y1 - 4}}) {
            EXPECT_TRUE(colorNear(pixel(x, y), kRed)) << x << "," << y;
        }
        EXPECT_TRUE(colorNear(pixel((x0 + x1) / 2, (y0 + y1) / 2), kBlue));
        EXPECT_TRUE(colorNear(pixel((x0 + x1) / 2, y0 + 1), kGreen));
        EXPECT_TRUE(colorNear(pixel(x0 + 1, (y0 + y1) / 2), kGreen));
        EXPECT_TRUE(colorNear(pixel(x1, y1), kBlack));
    }
}

TEST_F(GLNodesTest, ClippedChildIsCutAtTheClipEdge) {
    std::string file = addPicture("white.png", solidImage(8, 8, kWhite));
    Node* scene = root();
    // The clip rectangle is in the node's own space. With the node at (10, 10) it covers x 10..30
    // and y 10..40 in the world.
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(0, 0, 20, 30));
    clip->setPosition(10, 10);
    scene->addChild(clip);
    Sprite* sprite = Sprite::create(file);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(6);  // 48 × 48 from (10, 10): far past the clip
    clip->addChild(sprite);
    drawFrame(scene);
    EXPECT_TRUE(colorNear(pixel(10, 10), kWhite));
    // (29, 39) is the last pixel kept, while x = 30 and y = 40 are the first ones cut. Both cut
    // probes lie within the 48 × 48 sprite, so only the clip can leave them black.
    EXPECT_TRUE(colorNear(pixel(29, 39), kWhite));
    EXPECT_TRUE(colorNear(pixel(30, 20), kBlack));
    EXPECT_TRUE(colorNear(pixel(20, 40), kBlack));
    EXPECT_TRUE(colorNear(pixel(9, 20), kBlack));

    // Drawing after the clip is not cut.
    Sprite* after = Sprite::create(file);
    // This sprite covers 46..54, wholly outside the clip box, and hangs from the scene rather than
    // from the clip node. It shows up only if the clip is lifted once the clip node's children are
    // drawn.
    after->setPosition(50, 50);
    scene->addChild(after);
    drawFrame(scene);
    EXPECT_TRUE(colorNear(pixel(50, 50), kWhite));
}

TEST_F(GLNodesTest, GrayProgramGivesEqualRedGreenAndBlue) {
    std::string file =
        addPicture("colours.png", quadrantImage(16, 16, kRed, kGreen, kBlue, {200, 120, 40, 255}));
    Node* scene = root();
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(32, 32);
    // Scaled by 4, the 16 × 16 picture fills 0..64 on both axes, so the four probes below fall at
    // the middles of its quadrants.
    sprite->setScale(4);
    sprite->setShaderProgram("gray");
    ASSERT_NE(sprite->getShaderProgram(), nullptr);
    scene->addChild(sprite);
    drawFrame(scene);
    int greys[4], i = 0;
    // Visits the quadrants in the order the colours were given. The fourth, mixed colour is
    // checked only for equal channels; its grey level is stored but not compared.
    for (auto [x, y] : {std::pair{16, 16}, {48, 16}, {16, 48}, {48, 48}}) {
        Rgba p = pixel(x, y);
        EXPECT_EQ(p[0], p[1]) << x << "," << y;
        EXPECT_EQ(p[1], p[2]) << x << "," << y;
        greys[i++] = p[0];
    }
    // The levels correspond to weights of about 0.30, 0.59 and 0.11 for red, green and blue: 0.59
    // × 255 is about 150. A plain average would give 85 for all three.
    EXPECT_NEAR(greys[0], 76, 3);   // luminance of red
    EXPECT_NEAR(greys[1], 150, 3);  // of green
    EXPECT_NEAR(greys[2], 29, 3);   // of blue

    // A program that cannot be built leaves the sprite drawing normally.
    Sprite* plain = Sprite::create(file);
    plain->setShaderProgram("no-such-program");
    EXPECT_EQ(plain->getShaderProgram(), nullptr);
}

TEST_F(GLNodesTest, ProgressBarAtHalfFillsHalf) {
    std::string file = addPicture("bar.png", solidImage(40, 10, kGreen));
    struct Case {
        // The midpoint is where the fill grows from, 0 being the left end and 1 the right. A rate
        // of {1, 0} lets the percentage change the width only, so the height stays full.
        Vec2 midpoint, rate;
        float percentage;
        // Out of a width of 40, 25 percent is 10, which gives 12..22 from the left. Half from the
        // right end gives 32..52.
        int litFrom, litTo;  // lit x range (world) on the bar's middle row
    };
    // The bar covers x 12..52.
    for (const Case& c : {Case{{0, 0.5f}, {1, 0}, 50, 12, 32}, Case{{1, 0.5f}, {1, 0}, 50, 32, 52},
                          Case{{0, 0.5f}, {1, 0}, 25, 12, 22}, Case{{0, 0.5f}, {1, 0}, 100, 12, 52}}) {
        Node* scene = root();
        ProgressTimer* bar = ProgressTimer::create(Sprite::create(file));
        bar->setType(ProgressTimer::Type::Bar);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        bar->setPosition(32, 32);
        scene->addChild(bar);
        drawFrame(scene);
        SCOPED_TRACE(c.percentage);
        EXPECT_TRUE(colorNear(pixel(c.litFrom + 1, 32), kGreen));
        EXPECT_TRUE(colorNear(pixel(c.litTo - 1, 32), kGreen));
        // The unlit side is probed only where the fill stops short of the bar's own end; elsewhere
        // there is no unlit part of the bar to look at.
        if (c.litFrom > 12) {
            EXPECT_TRUE(colorNear(pixel(c.litFrom - 1, 32), kBlack));
        }
        if (c.litTo < 52) {
            EXPECT_TRUE(colorNear(pixel(c.litTo + 1, 32), kBlack));
        }
    }
}

TEST_F(GLNodesTest, LabelsAndShapesDrawInsideTheirBoxes) {
    Node* scene = root();
    Label* label = Label::createWithTTF("Hi", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", 20);
    label->setColor(Color3B(255, 255, 0));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(4, 36);
    scene->addChild(label);
    DrawNode* shapes = DrawNode::create();
    shapes->drawSolidRect(Vec2(4, 4), Vec2(20, 12), Color4F(0, 0, 1, 1));
    // The 6 is the full thickness, so the line reaches 3 to either side of y = 8. That is why (45,
    // 12) below stays black, its centre being 4.5 away.
    shapes->drawSegment(Vec2(30, 8), Vec2(60, 8), 6, Color4F(1, 0, 0, 1));
    scene->addChild(shapes);
    drawFrame(scene);

    int ink = 0, stray = 0;
    const Rect box = label->getBoundingBox();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Rgba p = pixel(x, y);
            // Red and green must both be high and blue low, which leaves out the blue rectangle,
            // the red segment and the faint edge pixels of the glyphs.
            bool yellow = p[0] > 128 && p[1] > 128 && p[2] < 64;
            if (!yellow) continue;
            // The test uses the pixel's centre, since pixel x covers x to x + 1.
            if (box.containsPoint(Vec2(x + 0.5f, y + 0.5f))) ++ink;
            else ++stray;
        }
    // The lower bound matters as much as the stray count: a label that drew nothing would also
    // have no stray pixels.
    EXPECT_GT(ink, 20);
    EXPECT_EQ(stray, 0);
    EXPECT_TRUE(colorNear(pixel(12, 8), kBlue));
    EXPECT_TRUE(colorNear(pixel(45, 8), kRed));
    EXPECT_TRUE(colorNear(pixel(45, 12), kBlack));
    EXPECT_TRUE(colorNear(pixel(61, 8), kRed));  // round end past the segment's end point
}

TEST_F(GLNodesTest, FramesAndGlyphsShowTheirOwnPartOfThePicture) {
    // Cells of 4 × 4 in 3 columns and 2 rows, row 0 at the top: glyphs '0'..'5'.
    const Rgba cells[6] = {kRed, kGreen, kBlue, kWhite, {255, 255, 0, 255}, {0, 255, 255, 255}};
    Image atlas = solidImage(12, 8, kBlack);
    // The index is row × 3 + column. Pixel (5, 5), for example, is in row 1, column 1, which makes
    // it cell 4.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            for (int i = 0; i < 4; ++i) atlas.at(x, y)[i] = static_cast<uint8_t>(cells[y / 4 * 3 + x / 4][i]);
    std::string file = addPicture("digits.png", atlas);

    Node* scene = root();
    // '0' is the character of cell 0, so each character's cell is its distance from '0'. Doubled,
    // a cell is 8 wide, which puts the glyph centres at x = 4, 12, 20 and 28.
    LabelAtlas* label = LabelAtlas::create("5130", file, 4, 4, '0');
    label->setScale(2);
    label->setPosition(0, 0);
    scene->addChild(label);
    // Frame (4, 4, 8, 4) of the same picture: the glyphs '4' and '5'.
    Sprite* frame = Sprite::create(file, Rect(4, 4, 8, 4));
    frame->setAnchorPoint(Vec2(0, 0));
    frame->setScale(2);
    frame->setPosition(0, 40);
    scene->addChild(frame);
    drawFrame(scene);
    int x = 4;
    for (int glyph : {5, 1, 3, 0}) {
        EXPECT_TRUE(colorNear(pixel(x, 4), cells[glyph])) << glyph;
        x += 8;
    }
    EXPECT_TRUE(colorNear(pixel(4, 44), cells[4]));
    EXPECT_TRUE(colorNear(pixel(12, 44), cells[5]));
    EXPECT_TRUE(colorNear(pixel(20, 44), kBlack));
}

TEST_F(GLNodesTest, InterleavedSpritesOfUpToEightPicturesShareOneDrawCall) {
    std::vector<std::string> files;
    for (int i = 0; i < 9; ++i) {
        // Red rises and green falls by 28 per picture, from (0, 255) to (224, 31), so a sprite
        // that samples a neighbour's picture is told apart by its colour.
        files.push_back(
            addPicture("p" + std::to_string(i) + ".png", solidImage(4, 4, {i * 28, 255 - i * 28, 0, 255})));
    }
    struct Case {
        const char* name;
        std::vector<int> pictures;  // drawing order
        int gray;                   // index drawn with the grey program, -1 none
        // In the second case pictures 0..7 fill the first call; picture 8 opens another, which the
        // final picture 0 joins. In the third case index 2 is grey, giving the runs 0..1, 2 and 3.
        int drawCalls;
    };
    const Case cases[] = {
        {"interleaved eight", {0, 1, 2, 3, 4, 5, 6, 7, 0, 3, 7, 1}, -1, 1},
        {"a ninth picture opens a second call", {0, 1, 2, 3, 4, 5, 6, 7, 8, 0}, -1, 2},
        {"another program splits the run", {0, 1, 0, 1}, 2, 3},
    };
    // Labels and shapes blend like pictures, so they join the sprites' batch.
    {
        Node* scene = root();
        for (int i = 0; i < 3; ++i) {
            Sprite* s = Sprite::create(files[i]);
            s->setPosition(10.0f + 10 * i, 10);
            scene->addChild(s);
            Label* l =
                Label::createWithTTF("x", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", 10);
            l->setPosition(10.0f + 10 * i, 30);
            scene->addChild(l);
            DrawNode* d = DrawNode::create();
            d->drawSolidRect(Vec2(10.0f * i, 50), Vec2(10.0f * i + 5, 55), Color4F(1, 0, 0, 0.5f));
            scene->addChild(d);
        }
        drawFrame(scene);
        // Nine nodes of three kinds alternate here. One call is possible only while the three
        // pictures and whatever the labels and shapes use stay within the eight textures of a
        // batch.
        EXPECT_EQ(m_renderer->getLastFrameDrawCalls(), 1);
        EXPECT_TRUE(colorNear(pixel(2, 52), {128, 0, 0, 255}, 3));  // half-transparent red over black
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* scene = root();
        for (size_t i = 0; i < c.pictures.size(); ++i) {
            Sprite* s = Sprite::create(files[c.pictures[i]]);
            // Sprites are 4 wide and 5 apart, so they never overlap and each probe hits one sprite
            // only. The twelfth is centred at 4 + 5 × 11 = 59 and still fits in the frame.
            s->setPosition(4.0f + 5 * i, 10);
            if (static_cast<int>(i) == c.gray) s->setShaderProgram("gray");
            scene->addChild(s);
        }
        drawFrame(scene);
        EXPECT_EQ(m_renderer->getLastFrameDrawCalls(), c.drawCalls);
        // Every sprite still shows its own picture.
        for (size_t i = 0; i < c.pictures.size(); ++i) {
            // The grey sprite does not show its picture's own colours, so it is left out. For the
            // others this check backs up the draw-call count, which would also be right if a batch
            // mixed up its textures.
            if (static_cast<int>(i) == c.gray) continue;
            int k = c.pictures[i];
            EXPECT_TRUE(colorNear(pixel(4 + 5 * static_cast<int>(i), 10), {k * 28, 255 - k * 28, 0, 255}))
                << i;
        }
    }

    // With cells of 1 × 1 the 4 × 4 picture has four columns, so '0'..'3' are its first row. The
    // four glyphs share one texture and go out together.
    LabelAtlas* digits = LabelAtlas::create("0123", files[0], 1, 1, '0');
    Node* atlasScene = root();
    atlasScene->addChild(digits);
    drawFrame(atlasScene);
    EXPECT_EQ(m_renderer->getLastFrameDrawCalls(), 1);
}

}  // namespace
}  // namespace gx::test
