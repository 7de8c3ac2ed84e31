// Renderer base: bookkeeping of the textures a backend has made, so none outlives it dangling.
#include "engine/render/Renderer.h"

#include "engine/render/Texture2D.h"

namespace gx {

Renderer::~Renderer() {
    // Textures still held elsewhere stay valid objects but lose their backend.
    for (Texture2D* t : m_textures) t->detachFromRenderer();
}

void Renderer::adoptTexture(Texture2D* texture) {
    texture->m_renderer = this;
    m_textures.insert(texture);
}

void Renderer::releaseTexture(Texture2D& texture) {
    destroyTexture(texture);
    m_textures.erase(&texture);
}

}  // namespace gx
