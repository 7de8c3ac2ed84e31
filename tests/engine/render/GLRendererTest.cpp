// The GL renderer through its interface: textures from files and pixels, bad input, program
// building, nested scissors, blend functions, draw-call counting and meshes it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Texture2D.h"

namespace gx::test {
namespace {

class GLRendererTest : public GLSceneTest {
protected:
    // Draws one axis-aligned rectangle as two triangles that share the diagonal between corners 1
    // and 2. The last texture coordinate is 1 along y0 and 0 along y1, so the picture's first row
    // ends up at the top. A null texture gives plain vertex colour.
    void quad(Texture2D* texture, float x0, float y0, float x1, float y1, Rgba c, BlendFunc blend,
              ShaderProgram* program = nullptr) {
        // Rgba channels are wider than the vertex's bytes, and brace initialisation refuses to
        // narrow them without a cast.
        auto b = [](int v) { return static_cast<uint8_t>(v); };
        const Vertex v[4] = {{x0, y0, b(c[0]), b(c[1]), b(c[2]), b(c[3]), 0, 1},
                             {x1, y0, b(c[0]), b(c[1]), b(c[2]), b(c[3]), 1, 1},
                             {x0, y1, b(c[0]), b(c[1]), b(c[2]), b(c[3]), 0, 0},
                             {x1, y1, b(c[0]), b(c[1]), b(c[2]), b(c[3]), 1, 0}};
        const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
        m_renderer->drawTriangles(texture, v, 4, idx, 6, program, blend);
    }
    // Closes the frame before reading it back, so that batched triangles have reached the target.
    // The pixel checks and the draw-call count are meaningful only after this call.
    void finish() {
        m_renderer->endFrame();
        m_frame = m_renderer->readFrame();
    }
};

TEST_F(GLRendererTest, TexturesFromFilesArePremultipliedAndBadBytesGiveNothing) {
    Image picture = solidImage(4, 4, {255, 0, 0, 128});
    Texture2D* texture = m_renderer->createTextureFromFile(encodePng(picture), "half.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 4);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(m_renderer->createTextureFromFile({1, 2, 3}, "junk.png"), nullptr);
    EXPECT_EQ(m_renderer->createTextureFromFile({}, "empty.png"), nullptr);
    EXPECT_EQ(m_renderer->createTexture(TextureData{0, 4, nullptr, false}), nullptr);

    m_renderer->beginFrame(Color4F(0, 0, 0, 1));
    quad(texture, 0, 0, 64, 64, {255, 255, 255, 255}, BlendFunc::alphaPremultiplied());
    finish();
    // Loading turns (255, 0, 0, 128) into (128, 0, 0, 128). The premultiplied blend adds that
    // colour as it is, giving 128 over black; without the conversion the red would come out as
    // 255.
    EXPECT_TRUE(colorNear(pixel(32, 32), {128, 0, 0, 255}, 3));
    texture->release();
}

TEST_F(GLRendererTest, NestedScissorsIntersectAndPopRestores) {
    m_renderer->beginFrame(Color4F(0, 0, 0, 1));
    m_renderer->pushScissor(Rect(10, 10, 40, 40));
    // Taken alone this rectangle reaches past the outer one at the right, top and bottom. The
    // probes at (50, 20), (40, 50) and (40, 9) are inside it but outside the outer clip, so they
    // stay black only if the two are intersected.
    m_renderer->pushScissor(Rect(30, 0, 64, 64));  // x 30..50, y 10..50
    quad(nullptr, 0, 0, 64, 64, {0, 255, 0, 255}, BlendFunc::alphaNonPremultiplied());
    m_renderer->popScissor();
    quad(nullptr, 0, 0, 5, 64, {0, 0, 255, 255}, BlendFunc::alphaNonPremultiplied());  // outer clip only
    m_renderer->popScissor();
    quad(nullptr, 60, 0, 64, 64, {255, 0, 0, 255}, BlendFunc::alphaNonPremultiplied());  // no clip
    finish();
    EXPECT_EQ(pixel(29, 20)[1], 0);
    EXPECT_EQ(pixel(30, 20)[1], 255);
    EXPECT_EQ(pixel(49, 49)[1], 255);
    EXPECT_EQ(pixel(50, 20)[1], 0);
    EXPECT_EQ(pixel(40, 50)[1], 0);
    EXPECT_EQ(pixel(40, 9)[1], 0);
    EXPECT_EQ(pixel(2, 20)[2], 0);  // the blue bar lies outside the outer clip
    EXPECT_EQ(pixel(62, 20)[0], 255);
}

TEST_F(GLRendererTest, ProgramsBuildFromSourceAndBrokenOnesGiveNothing) {
    EXPECT_EQ(m_renderer->createProgram("not glsl", "at all"), nullptr);
    // The vertex shader declares the colour and texture attributes but never uses them. Such a
    // program must still build and draw.
    ShaderProgram* red = m_renderer->createProgram(
        "attribute vec2 a_position; attribute vec4 a_color; attribute vec2 a_texCoord; uniform mat4 u_mvp;"
        "void main() { gl_Position = u_mvp * vec4(a_position, 0.0, 1.0); }",
        "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }");
    ASSERT_NE(red, nullptr);
    m_renderer->beginFrame(Color4F(0, 0, 0, 1));
    // The vertices are green while the program writes constant red, so a red left half proves the
    // program ran. The second quad goes back to the default program, which costs a second draw
    // call.
    quad(nullptr, 0, 0, 32, 64, {0, 255, 0, 255}, BlendFunc::alphaNonPremultiplied(), red);
    quad(nullptr, 32, 0, 64, 64, {0, 255, 0, 255}, BlendFunc::alphaNonPremultiplied());
    finish();
    EXPECT_TRUE(colorNear(pixel(16, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(colorNear(pixel(48, 32), {0, 255, 0, 255}));
    EXPECT_EQ(m_renderer->getLastFrameDrawCalls(), 2);
    red->release();
}

TEST_F(GLRendererTest, AdditiveBlendAddsAndStateChangesSplitBatches) {
    m_renderer->beginFrame(Color4F(0, 0, 0, 1));
    quad(nullptr, 0, 0, 64, 64, {100, 0, 0, 255}, BlendFunc::alphaNonPremultiplied());
    quad(nullptr, 0, 0, 64, 64, {100, 50, 0, 255}, BlendFunc::additive());
    // Adding black changes no pixel. This quad is here for the count: it has the same blend as the
    // one before it and must join its batch, giving 2 calls for 3 quads.
    quad(nullptr, 0, 0, 8, 8, {0, 0, 0, 255}, BlendFunc::additive());
    finish();
    // Red adds up to 100 + 100 = 200 and green to 0 + 50 = 50.
    EXPECT_TRUE(colorNear(pixel(32, 32), {200, 50, 0, 255}));
    EXPECT_EQ(m_renderer->getLastFrameDrawCalls(), 2);
}

// A mesh that cannot be drawn as given is refused whole and logged once per cause, however many
// frames repeat it; the draws around it still go through. Debug builds stop at it instead.
TEST_F(GLRendererTest, MeshesThatCannotBeDrawnAreRefusedAndLoggedOncePerCause) {
    const Vertex red = {0, 0, 255, 0, 0, 255, 0, 0};
    const Vertex corners[4] = {{0, 0, 255, 0, 0, 255, 0, 0},
                               {64, 0, 255, 0, 0, 255, 0, 0},
                               {0, 64, 255, 0, 0, 255, 0, 0},
                               {64, 64, 255, 0, 0, 255, 0, 0}};
    const uint16_t pastTheEnd[6] = {0, 1, 2, 4, 1, 3};  // index 4 of four vertices
    const uint16_t quadIndices[6] = {0, 1, 2, 2, 1, 3};
    // One vertex over the limit. The indices used with it all lie in range, so the vertex count is
    // the only reason to refuse the draw.
    const std::vector<Vertex> tooMany(kMaxVerticesPerDraw + 1, red);
    const BlendFunc blend = BlendFunc::alphaNonPremultiplied();
    auto drawPastTheEnd = [&] {
        m_renderer->drawTriangles(nullptr, corners, 4, pastTheEnd, 6, nullptr, blend);
    };
    auto drawTooMany = [&] {
        m_renderer->drawTriangles(nullptr, tooMany.data(), tooMany.size(), quadIndices, 6, nullptr, blend);
    };
#ifdef NDEBUG
    setLogEnabled(true);
    ::testing::internal::CaptureStderr();
    // Three frames with two bad meshes each make six refusals, yet only two lines may be logged.
    for (int frame = 0; frame < 3; ++frame) {
        m_renderer->beginFrame(Color4F(0, 0, 0, 1));
        drawPastTheEnd();
        drawTooMany();
        quad(nullptr, 56, 56, 64, 64, {0, 255, 0, 255}, blend);
        finish();
    }
    std::string logged = ::testing::internal::GetCapturedStderr();
    setLogEnabled(false);
    // (16, 16) lies in the triangle of indices 0, 1 and 2, which are all valid. It stays black
    // only if the whole mesh is dropped, not just the triangle that uses index 4.
    EXPECT_TRUE(colorNear(pixel(16, 16), {0, 0, 0, 255})) << "nothing of the refused quad is drawn";
    EXPECT_TRUE(colorNear(pixel(60, 60), {0, 255, 0, 255}));
    EXPECT_EQ(m_renderer->getLastFrameDrawCalls(), 1);
    // Counts how often the text occurs in the captured log, moving on one character after each
    // hit.
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = logged.find(text); at != std::string::npos; at = logged.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("index 4 names a vertex past its 4"), 1u) << logged;
    EXPECT_EQ(count("a draw of 65533 vertices refused"), 1u) << logged;
    // The total matches the two causes above, so the good quad and the repeated frames add no
    // message of their own.
    EXPECT_EQ(count("renderer: "), 2u) << logged;
#else
    m_renderer->beginFrame(Color4F(0, 0, 0, 1));
    // The death statement runs in a child process, so the parent never makes the bad draw. Its
    // frame is still open afterwards and finish() closes it.
    EXPECT_DEATH(drawPastTheEnd(), "cannot be drawn");
    EXPECT_DEATH(drawTooMany(), "cannot be drawn");
    finish();
#endif
}

}  // namespace
}  // namespace gx::test
