// The kept frame holds a reference to every texture and program it names, so that none of them
// can be freed and another made at the same address while the next frame is compared with it.
#include "hosts/window/FrameSkipRenderer.h"

#include <cstring>

#include "engine/render/Texture2D.h"

namespace gx::desktop {

namespace {

bool sameColour(const Color4F& a, const Color4F& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameRect(const Rect& a, const Rect& b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

}  // namespace

FrameSkipRenderer::~FrameSkipRenderer() { forget(); }

void FrameSkipRenderer::Frame::clearAndRelease() {
    for (const Op& op : ops) {
        if (op.texture) op.texture->release();
        if (op.program) op.program->release();
    }
    ops.clear();
    vertices.clear();
    indices.clear();
    valid = false;
}

void FrameSkipRenderer::forget() {
    m_current.clearAndRelease();
    m_last.clearAndRelease();
    m_redraw = true;
}

void FrameSkipRenderer::setViewTransform(const ViewTransform& view) {
    GLRenderer::setViewTransform(view);
    m_redraw = true;
}

void FrameSkipRenderer::beginFrame(const Color4F& clearColor) {
    m_current.clearAndRelease();
    m_current.clear = clearColor;
    m_current.valid = true;
}

void FrameSkipRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                                      const uint16_t* indices, size_t indexCount, ShaderProgram* program,
                                      BlendFunc blend) {
    Op op;
    op.kind = Op::Draw;
    op.texture = texture;
    op.program = program;
    op.blend = blend;
    op.firstVertex = m_current.vertices.size();
    op.vertexCount = vertices ? vertexCount : 0;
    op.firstIndex = m_current.indices.size();
    op.indexCount = indices ? indexCount : 0;
    if (texture) texture->retain();
    if (program) program->retain();
    if (op.vertexCount) m_current.vertices.insert(m_current.vertices.end(), vertices, vertices + vertexCount);
    if (op.indexCount) m_current.indices.insert(m_current.indices.end(), indices, indices + indexCount);
    m_current.ops.push_back(op);
}

void FrameSkipRenderer::pushScissor(const Rect& designRect) {
    Op op;
    op.kind = Op::PushScissor;
    op.rect = designRect;
    m_current.ops.push_back(op);
}

void FrameSkipRenderer::popScissor() {
    Op op;
    op.kind = Op::PopScissor;
    m_current.ops.push_back(op);
}

bool FrameSkipRenderer::sameOps(const Frame& a, const Frame& b) {
    if (!sameColour(a.clear, b.clear) || a.ops.size() != b.ops.size() ||
        a.vertices.size() != b.vertices.size() || a.indices.size() != b.indices.size())
        return false;
    for (size_t i = 0; i < a.ops.size(); ++i) {
        const Op& x = a.ops[i];
        const Op& y = b.ops[i];
        if (x.kind != y.kind || x.texture != y.texture || x.program != y.program || !(x.blend == y.blend) ||
            x.vertexCount != y.vertexCount || x.indexCount != y.indexCount || !sameRect(x.rect, y.rect))
            return false;
    }
    // Vertex is 20 bytes of floats and bytes without padding: equal bytes are equal vertices.
    static_assert(sizeof(Vertex) == 2 * sizeof(float) + 4 + 2 * sizeof(float), "Vertex has padding");
    return std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vertex)) == 0 &&
           std::memcmp(a.indices.data(), b.indices.data(), a.indices.size() * sizeof(uint16_t)) == 0;
}

void FrameSkipRenderer::draw(const Frame& frame) {
    GLRenderer::beginFrame(frame.clear);
    for (const Op& op : frame.ops) {
        switch (op.kind) {
            case Op::Draw:
                GLRenderer::drawTriangles(
                    op.texture, op.vertexCount ? &frame.vertices[op.firstVertex] : nullptr, op.vertexCount,
                    op.indexCount ? &frame.indices[op.firstIndex] : nullptr, op.indexCount, op.program,
                    op.blend);
                break;
            case Op::PushScissor:
                GLRenderer::pushScissor(op.rect);
                break;
            case Op::PopScissor:
                GLRenderer::popScissor();
                break;
        }
    }
    GLRenderer::endFrame();
}

void FrameSkipRenderer::endFrame() {
    if (m_skipping && !m_redraw && m_last.valid && sameOps(m_current, m_last)) {
        m_drawn = false;
        ++m_framesSkipped;
        m_current.clearAndRelease();
        return;
    }
    draw(m_current);
    m_drawn = true;
    m_redraw = false;
    ++m_framesDrawn;
    std::swap(m_last, m_current);
    m_current.clearAndRelease();
}

}  // namespace gx::desktop
