// A texture: its size in pixels, its content size in design units, and the backend's handle.
// Made by the current Renderer (usually through the TextureCache); freed with its last reference.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace gx {

class Renderer;

class Texture2D : public Ref {
public:
    int getPixelsWide() const { return m_pixelsWide; }
    int getPixelsHigh() const { return m_pixelsHigh; }
    // Pictures map one pixel to one design unit.
    Size getContentSize() const {
        return {static_cast<float>(m_pixelsWide), static_cast<float>(m_pixelsHigh)};
    }
    uint64_t getHandle() const { return m_handle; }
    bool hasPremultipliedAlpha() const { return m_premultipliedAlpha; }
    // The path or key it was loaded under ("" for textures made in memory).
    const std::string& getPath() const { return m_path; }
    Renderer* getRenderer() const { return m_renderer; }

    // For backends.
    Texture2D(int pixelsWide, int pixelsHigh, uint64_t handle, bool premultipliedAlpha);
    void setPath(const std::string& path) { m_path = path; }
    void setHandle(uint64_t handle) { m_handle = handle; }
    void setAntiAlias(bool on) { m_antiAlias = on; }
    bool isAntiAlias() const { return m_antiAlias; }

protected:
    ~Texture2D() override;

private:
    friend class Renderer;
    void detachFromRenderer() {
        m_renderer = nullptr;
        m_handle = 0;
    }
    int m_pixelsWide;
    int m_pixelsHigh;
    uint64_t m_handle;
    bool m_premultipliedAlpha;
    bool m_antiAlias = true;
    std::string m_path;
    Renderer* m_renderer = nullptr;
};

}  // namespace gx
