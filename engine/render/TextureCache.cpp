// TextureCache: keyed by the resolved full path, so "Images/a.png" and its absolute path share.
// The cache holds one reference to each texture it keeps.
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace gx {

TextureCache::~TextureCache() {
    removeAllTextures();
}

std::string TextureCache::keyFor(const std::string& path) const {
    const FileUtils& files = FileUtils::getInstance();
    if (m_keysGeneration != files.getSearchPathGeneration()) {
        m_keys.clear();
        m_keysGeneration = files.getSearchPathGeneration();
    }
    if (auto it = m_keys.find(path); it != m_keys.end()) return it->second;
    std::string full = files.fullPathForFilename(path);
    if (full.empty()) return path;  // not kept: the file may still appear (a downloaded picture)
    m_keys.emplace(path, full);
    return full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string key = keyFor(path);
    if (auto it = m_textures.find(key); it != m_textures.end()) {
        if (it->second->getRenderer() == m_renderer) return it->second;
        // Made by a renderer since replaced or gone: its handle would draw nothing. Holders keep
        // their copy; the cache loads the picture again for the renderer now in place.
        Texture2D* stale = it->second;
        m_textures.erase(it);
        stale->release();
    }
    if (!m_renderer) {
        gx::log("TextureCache: no renderer to load %s", path.c_str());
        return nullptr;
    }
    std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(key);
    if (bytes.empty()) {
        gx::log("TextureCache: cannot read %s", path.c_str());
        return nullptr;
    }
    Texture2D* texture = m_renderer->createTextureFromFile(bytes, key);
    if (!texture) {
        gx::log("TextureCache: %s is not a picture the renderer can load", path.c_str());
        return nullptr;
    }
    texture->setPath(key);
    m_textures[key] = texture;  // the creation reference becomes the cache's
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture) return;
    texture->retain();
    auto& slot = m_textures[keyFor(key)];
    if (slot) slot->release();
    slot = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = m_textures.find(key);
    if (it == m_textures.end()) it = m_textures.find(keyFor(key));
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it)
        if (it->second == texture) {
            Texture2D* t = it->second;
            m_textures.erase(it);
            t->release();
            return;
        }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    removeTexture(getTextureForKey(key));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            Texture2D* t = it->second;
            it = m_textures.erase(it);
            t->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    auto textures = std::move(m_textures);
    m_textures.clear();
    for (auto& [key, t] : textures) t->release();
}

}  // namespace gx
