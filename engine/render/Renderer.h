// The backend-agnostic drawing interface. Nodes submit textured triangles in design units (after
// their world transform); the backend maps design units to pixels with the projection and
// viewport the Director sets from the design resolution.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace gx {

class Texture2D;

struct Vertex {
    float x, y;          // design units, world space
    uint8_t r, g, b, a;  // colour, not premultiplied
    float u, v;          // texture coordinates, (0, 0) at the picture's top-left
};

// Source and destination factors, with the values OpenGL uses for them.
struct BlendFunc {
    static constexpr uint32_t Zero = 0, One = 1, SrcAlpha = 0x0302, OneMinusSrcAlpha = 0x0303,
                              DstColor = 0x0306;
    uint32_t src = One;
    uint32_t dst = OneMinusSrcAlpha;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    static constexpr BlendFunc alphaPremultiplied() { return {One, OneMinusSrcAlpha}; }
    static constexpr BlendFunc alphaNonPremultiplied() { return {SrcAlpha, OneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {SrcAlpha, One}; }
    static constexpr BlendFunc disable() { return {One, Zero}; }
};

// A shader program made by a backend (from asset sources such as "gray.vsh"/"gray.fsh").
class ShaderProgram : public Ref {
public:
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

protected:
    ShaderProgram() = default;

private:
    std::string m_name;
};

// Pixels for a texture made in memory (text, generated pictures): RGBA8, rows top to bottom.
struct TextureData {
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;  // width * height * 4 bytes; may be null for the null backend
    bool premultipliedAlpha = false;
};

// The most vertices one drawTriangles call may carry: 16-bit indices, rounded down so whole
// triangles (and whole quads) fit. Backends refuse larger calls; makers split their meshes.
constexpr size_t kMaxVerticesPerDraw = 65532;

// Where the design canvas lands in the window: a pixel viewport and the scale between the two.
struct ViewTransform {
    Size designSize;                     // design units covered by the viewport
    float viewportX = 0, viewportY = 0;  // pixels, from the window's bottom-left; may be negative
    float viewportWidth = 0, viewportHeight = 0;
    float scaleX = 1, scaleY = 1;  // pixels per design unit
    Size frameSize;                // the window in pixels
    Mat4 projection;               // design units to clip space
};

class Renderer {
public:
    virtual ~Renderer();
    virtual const char* getName() const = 0;

    virtual void beginFrame(const Color4F& clearColor) = 0;
    virtual void endFrame() = 0;

    // Draws indexed triangles. `texture` null draws plain colour; `program` null uses the
    // backend's default textured (or colour) program.
    virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                               const uint16_t* indices, size_t indexCount, ShaderProgram* program,
                               BlendFunc blend) = 0;
    // Clips drawing to a rectangle in design units until the matching pop (nested clips intersect).
    virtual void pushScissor(const Rect& designRect) = 0;
    virtual void popScissor() = 0;

    // Texture creation. From an encoded file (PNG or JPEG bytes) or from pixels. Both return a
    // new texture with one reference owned by the caller, or nullptr (logged) on bad input.
    virtual Texture2D* createTextureFromFile(const std::vector<uint8_t>& bytes, const std::string& path) = 0;
    virtual Texture2D* createTexture(const TextureData& data) = 0;
    // Frees the backend's side of a texture. Called through releaseTexture when the texture
    // is destroyed.
    virtual void destroyTexture(Texture2D& texture) = 0;
    // Called by a texture this backend made when its last reference goes.
    void releaseTexture(Texture2D& texture);

    // A program from vertex and fragment shader sources (nullptr on failure); one reference
    // owned by the caller.
    virtual ShaderProgram* createProgram(const std::string& vertexSource,
                                         const std::string& fragmentSource) = 0;

    // Set by the Director whenever the frame size or design resolution changes.
    virtual void setViewTransform(const ViewTransform& view) { m_view = view; }
    const ViewTransform& getViewTransform() const { return m_view; }

    // Textures this backend made and that are still alive.
    size_t getLiveTextureCount() const { return m_textures.size(); }
    // Their pixels at four bytes each: what the live textures hold in video (or, under a software
    // renderer, ordinary) memory.
    size_t getLiveTextureBytes() const;

protected:
    Renderer() = default;
    // Backends call this for every texture they make.
    void adoptTexture(Texture2D* texture);
    const std::unordered_set<Texture2D*>& liveTextures() const { return m_textures; }

    ViewTransform m_view;

private:
    std::unordered_set<Texture2D*> m_textures;
};

}  // namespace gx
