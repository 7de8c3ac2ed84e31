// NullRenderer: bookkeeping only; picture sizes come from the PNG/JPEG header, within the decoder's
// size limits. Texture handles are just increasing numbers so tests can tell textures apart.
#include "engine/render/null/NullRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/Texture2D.h"

namespace gx {
namespace {
// Carries no state; it only gives callers a non-null program.
class NullProgram : public ShaderProgram {};
}  // namespace

NullRenderer::~NullRenderer() = default;

// Resets the per-frame counters and drops scissors left over from the previous frame, while
// m_stats keeps running across frames.
void NullRenderer::beginFrame(const Color4F& clear) {
    m_clear = clear;
    m_frame = {};
    m_scissors.clear();
}

void NullRenderer::endFrame() {
    ++m_stats.frames;
    m_frame.frames = 1;
    // The finished frame is copied, so its counts stay readable while the next one is being
    // recorded.
    m_lastFrame = m_frame;
    if (!m_scissors.empty())
        gx::log("NullRenderer: %zu scissor(s) left pushed at frame end", m_scissors.size());
}

// Adds the same amounts to the running totals and to the current frame. Two quads of 4 vertices
// and 6 indices, one of them textured, add 2 draw calls, 8 vertices, 12 indices and 1 textured
// call. The vertex and index pointers are not read.
void NullRenderer::drawTriangles(Texture2D* texture, const Vertex*, size_t vertexCount, const uint16_t*,
                                 size_t indexCount, ShaderProgram*, BlendFunc) {
    for (Stats* s : {&m_stats, &m_frame}) {
        ++s->drawCalls;
        s->vertices += vertexCount;
        s->indices += indexCount;
        if (texture) ++s->texturedDrawCalls;
    }
}

void NullRenderer::pushScissor(const Rect& r) { m_scissors.push_back(r); }

void NullRenderer::popScissor() {
    // A pop without a matching push is ignored.
    if (!m_scissors.empty()) m_scissors.pop_back();
}

Texture2D* NullRenderer::createTextureFromFile(const std::vector<uint8_t>& bytes, const std::string& path) {
    ImageHeader header;
    // An empty string means the picture is accepted; otherwise it holds the reason for the
    // refusal.
    if (std::string refused = checkImage(bytes.data(), bytes.size(), header, ImageCheck::HeaderOnly);
        !refused.empty()) {
        gx::log("NullRenderer: %s refused: %s", path.c_str(), refused.c_str());
        return nullptr;
    }
    auto* t = new Texture2D(header.width, header.height, m_nextHandle++, false);
    t->setPath(path);
    adoptTexture(t);
    return t;
}

// Only the size is checked; unlike the GL backend, this accepts null pixels.
Texture2D* NullRenderer::createTexture(const TextureData& data) {
    if (data.width <= 0 || data.height <= 0) return nullptr;
    auto* t = new Texture2D(data.width, data.height, m_nextHandle++, data.premultipliedAlpha);
    adoptTexture(t);
    return t;
}

void NullRenderer::destroyTexture(Texture2D& texture) { texture.setHandle(0); }

ShaderProgram* NullRenderer::createProgram(const std::string&, const std::string&) { return new NullProgram; }

}  // namespace gx
