// Batching for the GL backend: vertices gathered on the CPU and submitted with one glDrawElements
// per state run; plain-colour shapes use a 1×1 white texture so they batch with sprites.
#include "engine/render/gl/GLBatcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace gx::gl {

namespace {
// 16-bit indices (GLES2 has no wider ones without an extension).
constexpr size_t kMaxVertices = 65532;
}

GLBatcher::GLBatcher() = default;

GLBatcher::~GLBatcher() {
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_ibo) glDeleteBuffers(1, &m_ibo);
    if (m_white) glDeleteTextures(1, &m_white);
}

bool GLBatcher::init() {
    m_default = GLProgram::createDefault();
    if (!m_default) {
        log("renderer: the default sprite program does not build");
        return false;
    }
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    m_vertices.reserve(8192);
    m_indices.reserve(12288);
    return true;
}

void GLBatcher::begin(int fbWidth, int fbHeight, float viewWidth, float viewHeight) {
    m_fbWidth = fbWidth;
    m_fbHeight = fbHeight;
    m_scaleX = viewWidth > 0 ? static_cast<float>(fbWidth) / viewWidth : 1.0f;
    m_scaleY = viewHeight > 0 ? static_cast<float>(fbHeight) / viewHeight : 1.0f;
    m_drawCalls = 0;
    m_triangles = 0;
    m_hasState = false;
    m_clips.clear();
    m_vertices.clear();
    m_indices.clear();
    glViewport(0, 0, fbWidth, fbHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Column-major orthographic projection: (0..w, 0..h) to clip space.
    std::memset(m_mvp, 0, sizeof m_mvp);
    m_mvp[0] = viewWidth > 0 ? 2.0f / viewWidth : 1.0f;
    m_mvp[5] = viewHeight > 0 ? 2.0f / viewHeight : 1.0f;
    m_mvp[10] = -1.0f;
    m_mvp[12] = -1.0f;
    m_mvp[13] = -1.0f;
    m_mvp[15] = 1.0f;
}

void GLBatcher::clear(float r, float g, float b, float a) {
    flush();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    applyScissor();
}

void GLBatcher::end() {
    flush();
    glDisable(GL_SCISSOR_TEST);
}

GLProgram* GLBatcher::programFor(const ShaderProgram& program) {
    if (program.isDefault()) return m_default.get();
    auto it = m_programs.find(program.name);
    if (it == m_programs.end()) {
        auto built = GLProgram::createFromFiles(program.name, program.vertexFile, program.fragmentFile);
        if (!built) log("renderer: program %s falls back to the default", program.name.c_str());
        it = m_programs.emplace(program.name, std::move(built)).first;
    }
    return it->second ? it->second.get() : m_default.get();
}

void GLBatcher::setState(GLuint texture, const ShaderProgram& program, BlendMode blend) {
    State next{texture ? texture : m_white, programFor(program), blend};
    if (m_hasState && next == m_state) return;
    flush();
    m_state = next;
    m_hasState = true;
}

void GLBatcher::reserve(size_t vertexCount) {
    if (m_vertices.size() + vertexCount > kMaxVertices) flush();
}

void GLBatcher::drawQuad(const Vertex corners[4], GLuint texture, const ShaderProgram& program,
                         BlendMode blend) {
    if (!m_default) return;
    setState(texture, program, blend);
    reserve(4);
    auto base = static_cast<uint16_t>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), corners, corners + 4);
    const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                              static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1),
                              static_cast<uint16_t>(base + 3)};
    m_indices.insert(m_indices.end(), quad, quad + 6);
}

void GLBatcher::drawTriangles(const Vertex* vertices, size_t count, GLuint texture,
                              const ShaderProgram& program, BlendMode blend) {
    if (!m_default || count < 3) return;
    count -= count % 3;
    setState(texture, program, blend);
    for (size_t i = 0; i < count; i += 3) {
        reserve(3);
        auto base = static_cast<uint16_t>(m_vertices.size());
        m_vertices.insert(m_vertices.end(), vertices + i, vertices + i + 3);
        m_indices.push_back(base);
        m_indices.push_back(static_cast<uint16_t>(base + 1));
        m_indices.push_back(static_cast<uint16_t>(base + 2));
    }
}

void GLBatcher::pushClip(const ClipRect& rect) {
    flush();
    ClipRect next = rect;
    if (next.width < 0) next.width = 0;
    if (next.height < 0) next.height = 0;
    if (!m_clips.empty()) {
        const ClipRect& outer = m_clips.back();
        float x0 = std::max(next.x, outer.x), y0 = std::max(next.y, outer.y);
        float x1 = std::min(next.x + next.width, outer.x + outer.width);
        float y1 = std::min(next.y + next.height, outer.y + outer.height);
        next = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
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
    const ClipRect& c = m_clips.back();
    // Round outward-in consistently: a pixel is inside when its centre is.
    int x0 = static_cast<int>(std::lround(c.x * m_scaleX));
    int y0 = static_cast<int>(std::lround(c.y * m_scaleY));
    int x1 = static_cast<int>(std::lround((c.x + c.width) * m_scaleX));
    int y1 = static_cast<int>(std::lround((c.y + c.height) * m_scaleY));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void GLBatcher::flush() {
    if (m_indices.empty() || !m_hasState) {
        m_vertices.clear();
        m_indices.clear();
        return;
    }
    GLProgram* program = m_state.program;
    glUseProgram(program->id());
    glUniformMatrix4fv(program->mvpLocation(), 1, GL_FALSE, m_mvp);
    glUniform1i(program->textureLocation(), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_state.texture);
    if (m_state.blend == BlendMode::Additive) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)),
                 m_vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indices.size() * sizeof(uint16_t)),
                 m_indices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(kAttribPosition);
    glEnableVertexAttribArray(kAttribColor);
    glEnableVertexAttribArray(kAttribTexCoord);
    glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_SHORT, nullptr);
    ++m_drawCalls;
    m_triangles += static_cast<int>(m_indices.size() / 3);
    m_vertices.clear();
    m_indices.clear();
}

Image GLBatcher::readPixels(int x, int y, int width, int height) {
    flush();
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    std::vector<uint8_t> rows(image.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {  // GL rows run bottom to top
        std::memcpy(image.pixels.data() + static_cast<size_t>(row) * stride,
                    rows.data() + static_cast<size_t>(height - 1 - row) * stride, stride);
    }
    return image;
}

}  // namespace gx::gl
