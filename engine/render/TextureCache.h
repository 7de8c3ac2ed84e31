// Textures by file: the first request loads a picture through the current renderer, later ones
// share it. The renderer decides how bytes become a texture (the null one reads only the header).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/platform/FileUtils.h"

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
    // The key a cached texture is kept under (a picture's resolved path), or "" when not cached.
    std::string keyOf(const Texture2D* texture) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    // What a teardown does when textures are to outlive it: drops the textures made in memory and
    // those of a renderer since replaced, and keeps those loaded from picture files, each checked
    // against its file (its stamp) the first time it is asked for afterwards and loaded again if
    // the file changed or went.
    void keepFileTextures();
    void removeAll() { removeAllTextures(); }
    size_t getTextureCount() const { return m_textures.size(); }

    // The renderer new textures come from (the Director sets it).
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }

private:
    struct Entry {
        Texture2D* texture = nullptr;
        bool fromFile = false;
        FileStamp stamp;         // of the file it was loaded from
        uint64_t checkedIn = 0;  // the keepFileTextures() round its stamp was last found current in
    };
    // The resolved full path, or `path` itself when it resolves to nothing (valid until the next
    // file lookup).
    const std::string& keyFor(const std::string& path) const;
    // Whether a kept texture still shows its file (checked once a round).
    bool isCurrent(const std::string& key, Entry& entry) const;
    mutable std::unordered_map<std::string, Entry> m_textures;
    uint64_t m_round = 0;
    Renderer* m_renderer = nullptr;
};

}  // namespace gx
