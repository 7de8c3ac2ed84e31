// Texture2D: hands its backend handle back to the renderer that made it.
// A texture whose backend has gone keeps its size but has no handle.
#include "engine/render/Texture2D.h"

#include "engine/render/Renderer.h"

namespace gx {

Texture2D::Texture2D(int w, int h, uint64_t handle, bool premultiplied)
    : m_pixelsWide(w), m_pixelsHigh(h), m_handle(handle), m_premultipliedAlpha(premultiplied) {}

Texture2D::~Texture2D() {
    if (m_renderer) m_renderer->releaseTexture(*this);
}

}  // namespace gx
