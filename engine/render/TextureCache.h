// Textures by file: the first request loads a picture through the current renderer, later ones
// share it. The renderer decides how bytes become a texture (the null one reads only the header).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace gx {

class Renderer;
class Texture2D;

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a picture file (a resource path or an absolute path), loaded on first use;
    // nullptr (logged) when the file is missing or not a picture. The cache keeps a reference.
    Texture2D* addImage(const std::string& path);
    // Caches a texture made elsewhere under `key` (replacing any texture there).
    void addTexture(Texture2D* texture, const std::string& key);
    // The cached texture of a path or key, or nullptr; never loads.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    void removeAll() { removeAllTextures(); }
    size_t getTextureCount() const { return m_textures.size(); }

    // The renderer new textures come from (the Director sets it).
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }

private:
    std::string keyFor(const std::string& path) const;
    std::unordered_map<std::string, Texture2D*> m_textures;
    // Resolved keys by requested path. Every new piece asks for its picture by name, and looking
    // the name up through the search folders (one stat per folder) cost more than the rest of
    // making the piece; the keys stay valid while the search folders do.
    mutable std::unordered_map<std::string, std::string> m_keys;
    mutable uint64_t m_keysGeneration = 0;
    Renderer* m_renderer = nullptr;
};

}  // namespace gx
