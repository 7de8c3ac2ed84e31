// TextureCache: keyed by the resolved full path, so "Images/a.png" and its absolute path share.
// The cache holds one reference to each texture it keeps.
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace gx {

TextureCache::~TextureCache() { removeAllTextures(); }

// Every new piece asks for its picture by name; FileUtils remembers where each name was found, so
// this costs no walk through the search folders.
const std::string& TextureCache::keyFor(const std::string& path) const {
    const std::string& full = FileUtils::getInstance().findFullPath(path);
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    // Looked up without a copy; the copy is made only for a picture loaded now, whose read may
    // look the name up again.
    const std::string& found = keyFor(path);
    if (auto it = m_textures.find(found); it != m_textures.end()) {
        if (it->second.texture->getRenderer() == m_renderer && isCurrent(it->first, it->second))
            return it->second.texture;
        // Made by a renderer since replaced or gone (its handle would draw nothing), or from a file
        // that has changed since. Holders keep their copy; the cache loads the picture again.
        Texture2D* stale = it->second.texture;
        m_textures.erase(it);
        stale->release();
    }
    const std::string key = found;
    if (!m_renderer) {
        gx::log("TextureCache: no renderer to load %s", path.c_str());
        return nullptr;
    }
    FileStamp stamp;
    std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(key, &stamp);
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
    m_textures[key] = {texture, true, stamp, m_round};  // the creation reference becomes the cache's
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture) return;
    texture->retain();
    Entry& slot = m_textures[keyFor(key)];
    if (slot.texture) slot.texture->release();
    slot = {texture, false, {}, m_round};
}

bool TextureCache::isCurrent(const std::string& key, Entry& entry) const {
    if (!entry.fromFile || entry.checkedIn == m_round) return true;
    FileStamp now;
    if (!FileUtils::getInstance().getFileStamp(key, now) || !(now == entry.stamp)) return false;
    entry.checkedIn = m_round;
    return true;
}

std::string TextureCache::keyOf(const Texture2D* texture) const {
    for (const auto& [key, entry] : m_textures)
        if (entry.texture == texture) return key;
    return {};
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = m_textures.find(key);
    if (it == m_textures.end()) it = m_textures.find(keyFor(key));
    if (it == m_textures.end() || !isCurrent(it->first, it->second)) return nullptr;
    return it->second.texture;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it)
        if (it->second.texture == texture) {
            Texture2D* t = it->second.texture;
            m_textures.erase(it);
            t->release();
            return;
        }
}

void TextureCache::removeTextureForKey(const std::string& key) { removeTexture(getTextureForKey(key)); }

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.texture->getReferenceCount() == 1) {
            Texture2D* t = it->second.texture;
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
    for (auto& [key, entry] : textures) entry.texture->release();
}

void TextureCache::keepFileTextures() {
    ++m_round;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.fromFile && it->second.texture->getRenderer() == m_renderer) {
            ++it;
            continue;
        }
        Texture2D* t = it->second.texture;
        it = m_textures.erase(it);
        t->release();
    }
}

}  // namespace gx
