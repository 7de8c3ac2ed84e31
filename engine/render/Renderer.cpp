// Renderer base: bookkeeping of the textures a backend has made, so none outlives it dangling.
// A backend that goes away detaches its textures and hands the Director back to the null one.
#include "engine/render/Renderer.h"

#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace gx {

Renderer::~Renderer() {
    // Textures still held elsewhere stay valid objects but lose their backend.
    for (Texture2D* t : m_textures) t->detachFromRenderer();
    // A backend that goes away while the Director draws through it hands back to the null one.
    Director& director = Director::getInstance();
    if (&director.getRenderer() == this) director.setRenderer(nullptr);
}

size_t Renderer::getLiveTextureBytes() const {
    size_t bytes = 0;
    for (const Texture2D* t : m_textures)
        bytes += static_cast<size_t>(t->getPixelsWide()) * static_cast<size_t>(t->getPixelsHigh()) * 4;
    return bytes;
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
