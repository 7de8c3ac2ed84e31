// Batching for the GL backend: vertices gathered on the CPU and submitted with one glDrawElements
// per run of equal program, blend and clip holding at most the program's texture slots; plain-colour
// shapes use a 1×1 white texture so they batch with sprites.
#include "engine/render/gl/GLBatcher.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace gx::gl {

// Collects triangles into one vertex and one index array and sends them to GL when something the
// batch depends on changes. A draw is checked, given a texture slot and appended with its indices
// shifted; a change of program, blend or clip, a full slot table or a full vertex range triggers a
// flush first. After a successful init, a frame runs from begin through draws and balanced clip
// pushes and pops to end. Since drawing is deferred, programs and textures must stay alive until
// the flush that uses them. GL calls need the context to be current.
GLBatcher::GLBatcher() = default;

// Needs the GL context still current. Names stay 0 when init stopped early, hence the checks.
GLBatcher::~GLBatcher() {
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_ibo) glDeleteBuffers(1, &m_ibo);
    if (m_white) glDeleteTextures(1, &m_white);
}

bool GLBatcher::init() {
    m_default = GLProgram::createDefault();
    // With no default program, draw returns at once, so a failed init leaves a batcher that draws
    // nothing.
    if (!m_default) {
        log("renderer: the default sprite program does not build");
        return false;
    }
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Room for 2048 quads at 4 vertices and 6 indices each; larger batches just grow the arrays.
    m_vertices.reserve(8192);
    m_indices.reserve(12288);
    return true;
}

void GLBatcher::begin(const ViewTransform& view) {
    m_view = view;
    m_drawCalls = 0;
    m_triangles = 0;
    // Forces the first draw of the frame to choose program and blend afresh, so no pointer from
    // the previous frame is compared or used. Vertices left over from an unfinished frame are
    // discarded, not drawn.
    m_hasState = false;
    m_slotCount = 0;
    m_clips.clear();
    m_vertices.clear();
    m_indices.clear();
    glViewport(static_cast<GLint>(std::lround(view.viewportX)),
               static_cast<GLint>(std::lround(view.viewportY)),
               static_cast<GLsizei>(std::lround(view.viewportWidth)),
               static_cast<GLsizei>(std::lround(view.viewportHeight)));
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
}

void GLBatcher::clear(const Color4F& c) {
    // Pending triangles belong under the clear; left in the batch they would appear on top of it.
    flush();
    // glClear obeys the scissor, so it is lifted to clear the whole target and then restored from
    // the clip stack.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    applyScissor();
}

void GLBatcher::end() {
    flush();
    glDisable(GL_SCISSOR_TEST);
}

// Finds or assigns the texture's slot in the current batch; m_program must already be set. If a
// program has 4 slots, a fifth texture flushes the batch, which resets the count, and takes slot
// 0. Because this may empty the vertex array, call it before computing any offset into that array.
int GLBatcher::slotFor(GLuint texture) {
    for (int i = 0; i < m_slotCount; ++i) {
        if (m_slots[i] == texture) return i;
    }
    if (m_slotCount >= m_program->textureSlots()) {
        flush();
    }
    m_slots[m_slotCount] = texture;
    return m_slotCount++;
}

void GLBatcher::report(Fault fault, const char* format, ...) {
    bool& reported = m_reported[static_cast<int>(fault)];
    if (!reported) {
        // Once per cause: a broken mesh is usually drawn every frame.
        reported = true;
        char text[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        log("renderer: %s (reported once)", text);
    }
    // The negated string is false, so this stops builds with assertions on. With NDEBUG it
    // vanishes and the caller goes on to drop or trim the mesh.
    assert(!"GLBatcher: a mesh that cannot be drawn as given (see the log line)");
}

void GLBatcher::draw(GLuint texture, GLProgram* program, BlendFunc blend, const Vertex* vertices,
                     size_t vertexCount, const uint16_t* indices, size_t indexCount) {
    if (!m_default || !vertices || !indices || vertexCount == 0 || indexCount < 3) return;
    if (vertexCount > kMaxVerticesPerDraw) {
        // 16-bit indices cannot reach past the limit: larger meshes are split by their makers.
        report(Fault::TooManyVertices, "a draw of %zu vertices refused: at most %zu fit one draw",
               vertexCount, kMaxVerticesPerDraw);
        return;
    }
    if (indexCount % 3 != 0) {
        report(Fault::PartialTriangle, "a draw of %zu indices: the %zu after the last whole triangle dropped",
               indexCount, indexCount % 3);
        // 7 indices become 6. At least 3 were required above, so one whole triangle remains.
        indexCount -= indexCount % 3;
    }
    // An index past the given vertices would read another sprite's corners: nothing of such a
    // mesh is drawn, rather than a triangle nobody asked for.
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            report(Fault::IndexPastVertices, "a draw refused: index %u names a vertex past its %zu",
                   static_cast<unsigned>(indices[i]), vertexCount);
            return;
        }
    }
    if (!program) program = m_default.get();
    if (!m_hasState || program != m_program || !(blend == m_blend)) {
        // Must run before the assignments below, since flush draws the waiting triangles with
        // m_program and m_blend.
        flush();
        m_program = program;
        m_blend = blend;
        m_hasState = true;
    }
    // Keeps shifted indices within 16 bits: 65000 waiting vertices plus 1000 new ones would pass
    // 65532, so the batch goes out first. The highest index is then 65531.
    if (m_vertices.size() + vertexCount > kMaxVerticesPerDraw) flush();
    const float slot = static_cast<float>(slotFor(texture ? texture : m_white));
    // Taken only after both possible flushes; an earlier value could point past the emptied array.
    const size_t base = m_vertices.size();
    m_vertices.resize(base + vertexCount);
    BatchVertex* out = &m_vertices[base];
    for (size_t i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        out[i] = BatchVertex{v.x, v.y, v.r, v.g, v.b, v.a, v.u, v.v, slot};
    }
    const size_t firstIndex = m_indices.size();
    m_indices.resize(firstIndex + indexCount);
    uint16_t* idx = &m_indices[firstIndex];
    // Indices count from the mesh's own first vertex, so they are shifted to its place in the
    // batch: index 2 of a mesh starting at vertex 4 becomes 6.
    for (size_t i = 0; i < indexCount; ++i) idx[i] = static_cast<uint16_t>(base + indices[i]);
}

void GLBatcher::pushClip(const Rect& rect) {
    // Triangles already gathered were submitted under the old clip and must be drawn with it.
    flush();
    Rect next(rect.origin, Size(std::max(0.0f, rect.size.width), std::max(0.0f, rect.size.height)));
    if (!m_clips.empty()) {
        const Rect& outer = m_clips.back();
        float x0 = std::max(next.getMinX(), outer.getMinX()), y0 = std::max(next.getMinY(), outer.getMinY());
        float x1 = std::min(next.getMaxX(), outer.getMaxX()), y1 = std::min(next.getMaxY(), outer.getMaxY());
        // An outer clip spanning x 0 to 100 and an inner one 80 to 150 leave 80 to 100. With an
        // inner one from 120, x1 - x0 is -20 and is clamped to 0: an empty clip is still pushed,
        // hiding everything and keeping pushes and pops paired.
        next = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    m_clips.push_back(next);
    applyScissor();
}

void GLBatcher::popClip() {
    flush();
    if (!m_clips.empty()) m_clips.pop_back();
    applyScissor();
}

void GLBatcher::applyScissor() {
    if (m_clips.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& c = m_clips.back();
    // Design units to window pixels; a pixel is inside when its centre is.
    auto px = [&](float x) { return static_cast<int>(std::lround(m_view.viewportX + x * m_view.scaleX)); };
    auto py = [&](float y) { return static_cast<int>(std::lround(m_view.viewportY + y * m_view.scaleY)); };
    // Both edges are rounded and the size is taken from their difference, so clips that share an
    // edge neither overlap nor leave a gap. With viewport x 10 and scale 2, design x 5 to 20
    // becomes pixels 20 to 50, a width of 30.
    int x0 = px(c.getMinX()), x1 = px(c.getMaxX()), y0 = py(c.getMinY()), y1 = py(c.getMaxY());
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// Sends the batch as one draw call and empties it. Program, blend and m_hasState survive, so a
// flush in the middle of a draw can go on filling the next batch; texture slots do not and are
// assigned again.
void GLBatcher::flush() {
    if (m_indices.empty() || !m_hasState) {
        m_vertices.clear();
        m_indices.clear();
        m_slotCount = 0;
        return;
    }
    GLProgram* program = m_program;
    glUseProgram(program->id());
    glUniformMatrix4fv(program->mvpLocation(), 1, GL_FALSE, m_view.projection.m);
    for (int i = 0; i < m_slotCount; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, m_slots[i]);
        glUniform1i(program->slotLocation(i), i);
    }
    // Leaves unit 0 active, so a later glBindTexture that selects no unit does not land on the
    // last slot's unit.
    glActiveTexture(GL_TEXTURE0);
    // Colour by the node's factors; alpha always accumulates coverage so read-backs and
    // offscreen targets hold a sensible alpha.
    glBlendFuncSeparate(m_blend.src, m_blend.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(BatchVertex)),
                 m_vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indices.size() * sizeof(uint16_t)),
                 m_indices.data(), GL_STREAM_DRAW);
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(kAttribPosition);
    glEnableVertexAttribArray(kAttribColor);
    glEnableVertexAttribArray(kAttribTexCoord);
    glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, x)));
    // Normalised, so byte 255 reaches the shader as 1.0.
    glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, r)));
    glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, u)));
    if (program->textureSlots() > 1) {
        glEnableVertexAttribArray(kAttribTexIndex);
        glVertexAttribPointer(kAttribTexIndex, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(BatchVertex, slot)));
    } else {
        // The enabled state outlives the previous program, so a program with one slot has to
        // switch the slot array off.
        glDisableVertexAttribArray(kAttribTexIndex);
    }
    // The null pointer is an offset of 0 into the bound index buffer, not client memory.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_SHORT, nullptr);
    ++m_drawCalls;
    m_triangles += static_cast<int>(m_indices.size() / 3);
    m_vertices.clear();
    m_indices.clear();
    m_slotCount = 0;
}

Image GLBatcher::readPixels(int x, int y, int width, int height) {
    // Draws what is waiting, so that it shows in the read-back; this happens even when the
    // requested size is empty.
    flush();
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    std::vector<uint8_t> rows(image.pixels.size());
    // Rows arrive without padding whatever alignment was set before, as the stride below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {  // GL rows run bottom to top
        // Turns the picture top row first: with height 3, row 0 comes from GL row 2.
        std::memcpy(image.pixels.data() + static_cast<size_t>(row) * stride,
                    rows.data() + static_cast<size_t>(height - 1 - row) * stride, stride);
    }
    return image;
}

}  // namespace gx::gl
