// The GL batcher on its own: tint, clipping, the grey program and batching by state, drawn into
// an offscreen target and checked pixel by pixel.
#include <gtest/gtest.h>

#include "engine/render/gl/GLTexture.h"
#include "tests/render/RenderTestSupport.h"

namespace gx::test {
namespace {

using gl::Vertex;

// Draws quads through the batcher and compares single pixels with values worked out by hand. The
// helper fills the corners in the order bottom left, bottom right, top left, top right, with v = 1
// on the bottom edge, and gives all four the same tint. Quads drawn with texture 0 are expected to
// show the plain tint. Pixels and draw calls are looked at only after readBack, which ends the
// batch and copies the frame.
void quad(Vertex out[4], float x0, float y0, float x1, float y1, Rgba tint) {
    auto c = [&](float x, float y, float u, float v) {
        return Vertex{x, y, static_cast<uint8_t>(tint[0]), static_cast<uint8_t>(tint[1]),
                      static_cast<uint8_t>(tint[2]), static_cast<uint8_t>(tint[3]), u, v};
    };
    out[0] = c(x0, y0, 0, 1);
    out[1] = c(x1, y0, 1, 1);
    out[2] = c(x0, y1, 0, 0);
    out[3] = c(x1, y1, 1, 0);
}

class GLBatcherTest : public GLSceneTest {};

TEST_F(GLBatcherTest, TintMultipliesTheTextureAndOpacityBlends) {
    GLuint tex = gl::uploadTexture(solidImage(4, 4, {255, 255, 255, 255}));
    Vertex v[4];
    quad(v, 8, 8, 24, 24, {255, 0, 0, 255});
    m_batcher->drawQuad(v, tex, defaultShaderProgram());
    quad(v, 32, 8, 48, 24, {0, 0, 255, 128});
    m_batcher->drawQuad(v, tex, defaultShaderProgram());
    readBack();
    EXPECT_EQ(pixel(16, 16), (Rgba{255, 0, 0, 255}));
    Rgba half = pixel(40, 16);
    EXPECT_EQ(half[0], 0);
    // Blue at alpha 128 over the black clear gives 255 * 128 / 255 = 128, with 2 allowed for
    // rounding.
    EXPECT_NEAR(half[2], 128, 2);
    EXPECT_EQ(pixel(4, 4), (Rgba{0, 0, 0, 255}));
    // The tint travels in the vertices, so two quads of different colours still share one draw
    // call.
    EXPECT_EQ(m_batcher->drawCalls(), 1);
    gl::deleteTexture(tex);
}

TEST_F(GLBatcherTest, NestedClipsCutAtTheInnerEdge) {
    Vertex v[4];
    quad(v, 0, 0, 64, 64, {0, 255, 0, 255});
    // A clip is an origin and a size, so this one spans 10 to 50 both ways.
    m_batcher->pushClip({10, 10, 40, 40});
    m_batcher->pushClip({30, 0, 64, 64});  // intersects to x 30..50, y 10..50
    m_batcher->drawQuad(v, 0, defaultShaderProgram());
    m_batcher->popClip();
    m_batcher->popClip();
    readBack();
    // The lower edge belongs to the clip and the upper edge does not: x = 30 and 49 are drawn, 29
    // and 50 are not.
    EXPECT_EQ(pixel(29, 20)[1], 0);
    EXPECT_EQ(pixel(30, 20)[1], 255);
    EXPECT_EQ(pixel(49, 49)[1], 255);
    EXPECT_EQ(pixel(50, 20)[1], 0);
    EXPECT_EQ(pixel(40, 50)[1], 0);
    EXPECT_EQ(pixel(40, 9)[1], 0);
}

TEST_F(GLBatcherTest, GrayProgramGivesEqualChannels) {
    GLuint tex = gl::uploadTexture(quadrantImage(8, 8, {255, 0, 0, 255}, {0, 255, 0, 255},
                                                 {0, 0, 255, 255}, {200, 120, 40, 255}));
    Vertex v[4];
    quad(v, 0, 0, 64, 64, {255, 255, 255, 255});
    m_batcher->drawQuad(v, tex, grayShaderProgram());
    readBack();
    int greys[4];
    int i = 0;
    for (auto [x, y] : {std::pair{8, 8}, {56, 8}, {8, 56}, {56, 56}}) {
        Rgba p = pixel(x, y);
        EXPECT_EQ(p[0], p[1]) << x << "," << y;
        EXPECT_EQ(p[1], p[2]) << x << "," << y;
        greys[i++] = p[0];
    }
    // The grey is a weighted sum of the channels: 0.299 * 255 is about 76 for red and 0.587 * 255
    // about 150 for green.
    EXPECT_NEAR(greys[0], 76, 2);   // red's luminance
    EXPECT_NEAR(greys[1], 150, 2);  // green's
    EXPECT_NE(greys[0], greys[2]);
    gl::deleteTexture(tex);
}

TEST_F(GLBatcherTest, BrokenProgramFallsBackToTheDefault) {
    Vertex v[4];
    quad(v, 0, 0, 64, 64, {255, 255, 0, 255});
    // Neither shader file can be found, yet the quad must still appear in its own tint.
    m_batcher->drawQuad(v, 0, ShaderProgram{"missing", "nope.vsh", "nope.fsh"});
    readBack();
    EXPECT_EQ(pixel(32, 32), (Rgba{255, 255, 0, 255}));
}

TEST_F(GLBatcherTest, OneDrawCallPerRunOfEqualState) {
    GLuint a = gl::uploadTexture(solidImage(2, 2, {255, 255, 255, 255}));
    GLuint b = gl::uploadTexture(solidImage(2, 2, {255, 255, 255, 255}));
    Vertex v[4];
    quad(v, 0, 0, 4, 4, {255, 255, 255, 255});
    // The textures form three runs, aaa, bb and a. The additive quad below reuses texture a but
    // changes the blend mode, which makes the fourth call.
    for (GLuint t : {a, a, a, b, b, a}) m_batcher->drawQuad(v, t, defaultShaderProgram());
    m_batcher->drawQuad(v, a, defaultShaderProgram(), BlendMode::Additive);
    readBack();
    EXPECT_EQ(m_batcher->drawCalls(), 4);
    gl::deleteTexture(a);
    gl::deleteTexture(b);
}

}  // namespace
}  // namespace gx::test
