// The GL backend's draw batcher: vertices in view units (design points) collected into one buffer
// and flushed as one draw call per run of equal texture, program, blend mode and clip rectangle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/RenderVertex.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/gl/GLHeaders.h"
#include "engine/render/gl/GLProgram.h"

namespace gx::gl {

using Vertex = RenderVertex;
using gx::BlendMode;

// An axis-aligned rectangle in view units, origin bottom-left.
struct ClipRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class GLBatcher {
public:
    GLBatcher();
    ~GLBatcher();
    GLBatcher(const GLBatcher&) = delete;
    GLBatcher& operator=(const GLBatcher&) = delete;

    // Needs a current GL context; false (logged) when the default program cannot be built.
    bool init();

    // Starts a frame into the bound framebuffer: the view (0..viewWidth, 0..viewHeight, y up)
    // fills the framebuffer's fbWidth × fbHeight pixels.
    void begin(int fbWidth, int fbHeight, float viewWidth, float viewHeight);
    void clear(float r, float g, float b, float a);
    // Flushes what is pending; the frame's counters stay readable until the next begin().
    void end();

    // Corners in order bottom-left, bottom-right, top-left, top-right. texture 0 = plain colour.
    void drawQuad(const Vertex corners[4], GLuint texture, const ShaderProgram& program,
                  BlendMode blend = BlendMode::Alpha);
    // Independent triangles (count a multiple of 3).
    void drawTriangles(const Vertex* vertices, size_t count, GLuint texture,
                       const ShaderProgram& program, BlendMode blend = BlendMode::Alpha);

    // Clipping: nested rectangles intersect; everything drawn until the matching pop is cut.
    void pushClip(const ClipRect& rect);
    void popClip();

    // RGBA pixels of the bound framebuffer's rectangle, rows top to bottom.
    Image readPixels(int x, int y, int width, int height);

    int drawCalls() const { return m_drawCalls; }
    int triangles() const { return m_triangles; }

private:
    struct State {
        GLuint texture = 0;
        GLProgram* program = nullptr;
        BlendMode blend = BlendMode::Alpha;
        bool operator==(const State& o) const {
            return texture == o.texture && program == o.program && blend == o.blend;
        }
    };

    GLProgram* programFor(const ShaderProgram& program);
    void setState(GLuint texture, const ShaderProgram& program, BlendMode blend);
    void reserve(size_t vertexCount);
    void flush();
    void applyScissor();

    std::unique_ptr<GLProgram> m_default;
    std::map<std::string, std::unique_ptr<GLProgram>> m_programs;  // nullptr = failed, use default
    GLuint m_white = 0;
    GLuint m_vbo = 0;
    GLuint m_ibo = 0;
    std::vector<Vertex> m_vertices;
    std::vector<uint16_t> m_indices;
    State m_state;
    bool m_hasState = false;
    std::vector<ClipRect> m_clips;
    float m_mvp[16] = {};
    float m_scaleX = 1, m_scaleY = 1;
    int m_fbWidth = 0, m_fbHeight = 0;
    int m_drawCalls = 0;
    int m_triangles = 0;
};

}  // namespace gx::gl
