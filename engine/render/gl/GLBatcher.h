// The GL backend's draw batcher: world-space vertices (design units) collected into one buffer
// and flushed as one draw call per run of equal program, blend function and clip. The default
// program samples up to eight textures per call (each vertex names its texture), so interleaved
// sprites of a few pictures still batch; other programs batch by single texture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Types.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GLHeaders.h"
#include "engine/render/gl/GLProgram.h"

namespace gx::gl {

class GLBatcher {
public:
    GLBatcher();
    ~GLBatcher();
    GLBatcher(const GLBatcher&) = delete;
    GLBatcher& operator=(const GLBatcher&) = delete;

    // Needs a current GL context; false (logged) when the default program cannot be built.
    bool init();

    // Starts a frame into the bound framebuffer with the view's viewport and projection.
    void begin(const ViewTransform& view);
    void clear(const Color4F& color);
    // Flushes what is pending; the frame's counters stay readable until the next begin().
    void end();

    // Indexed triangles. texture 0 = plain colour; program nullptr = the default program. A mesh
    // that cannot be drawn as given (more than kMaxVerticesPerDraw vertices, an index past its
    // vertices) is refused whole; indices after the last whole triangle are dropped. Each cause is
    // logged the first time and asserts in debug builds.
    void draw(GLuint texture, GLProgram* program, BlendFunc blend, const Vertex* vertices, size_t vertexCount,
              const uint16_t* indices, size_t indexCount);

    // Clipping to a design-unit rectangle; nested rectangles intersect.
    void pushClip(const Rect& designRect);
    void popClip();

    // RGBA pixels of the bound framebuffer's rectangle, rows top to bottom.
    Image readPixels(int x, int y, int width, int height);

    int drawCalls() const { return m_drawCalls; }
    int triangles() const { return m_triangles; }
    GLProgram* defaultProgram() const { return m_default.get(); }

private:
    // What the GPU gets: the node's vertex plus the batch slot of its texture.
    struct BatchVertex {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
        float slot;
    };

    enum class Fault { TooManyVertices, IndexPastVertices, PartialTriangle, Count };
    // Logs a fault of the caller's mesh the first time it happens, then asserts in debug builds.
    void report(Fault fault, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // The slot of `texture` in the current batch, opening room (a flush) when the batch is full.
    int slotFor(GLuint texture);
    void flush();
    void applyScissor();

    std::unique_ptr<GLProgram> m_default;
    GLuint m_white = 0;
    GLuint m_vbo = 0;
    GLuint m_ibo = 0;
    std::vector<BatchVertex> m_vertices;
    std::vector<uint16_t> m_indices;
    GLProgram* m_program = nullptr;
    BlendFunc m_blend;
    GLuint m_slots[kMaxBatchTextures] = {};
    int m_slotCount = 0;
    bool m_hasState = false;
    std::vector<Rect> m_clips;
    ViewTransform m_view;
    int m_drawCalls = 0;
    int m_triangles = 0;
    bool m_reported[static_cast<int>(Fault::Count)] = {};
};

}  // namespace gx::gl
