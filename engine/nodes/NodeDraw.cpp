// Shared quad building for the drawing nodes: affine corner transforms, a shared index list for
// quads, and vertex colours matched to the texture's alpha mode.
#include "engine/nodes/NodeDraw.h"

#include <algorithm>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace gx {

// Turns node-space rectangles into world-space vertices and passes them to the renderer as indexed
// triangles. A caller gets texture coordinates from uvForPixelRect and a tint from vertexColorFor,
// fills four vertices per rectangle with makeQuad and submits them with drawQuads. The corner
// order in makeQuad and the index pattern in drawQuads depend on each other and must change
// together.
void makeQuad(Vertex out[4], const Mat4& t, const Rect& rect, const UvRect& uv, Color4B c) {
    const float x0 = rect.getMinX(), x1 = rect.getMaxX(), y0 = rect.getMinY(), y1 = rect.getMaxY();
    // A 2D affine transform: x' = m0 x + m4 y + m12, y' = m1 x + m5 y + m13.
    auto corner = [&](float x, float y, float u, float v) {
        return Vertex{
            t.m[0] * x + t.m[4] * y + t.m[12], t.m[1] * x + t.m[5] * y + t.m[13], c.r, c.g, c.b, c.a, u, v};
    };
    // Node y grows upwards while texture rows run downwards, so the bottom corners take v1 and the
    // top corners v0.
    out[0] = corner(x0, y0, uv.u0, uv.v1);
    out[1] = corner(x1, y0, uv.u1, uv.v1);
    out[2] = corner(x0, y1, uv.u0, uv.v0);
    out[3] = corner(x1, y1, uv.u1, uv.v0);
}

void drawQuads(Renderer& renderer, Texture2D* texture, const Vertex* quads, size_t quadCount,
               ShaderProgram* program, BlendFunc blend) {
    static thread_local std::vector<uint16_t> indices;
    quadCount = std::min(quadCount, kMaxVerticesPerDraw / 4);
    if (indices.size() < quadCount * 6) {
        size_t have = indices.size() / 6;
        for (size_t q = have; q < quadCount; ++q) {
            auto b = static_cast<uint16_t>(q * 4);
            for (uint16_t i :
                 {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)})
                indices.push_back(i);
        }
    }
    if (quadCount == 0) return;
    // Quads wholly outside the design area would only be clipped by the GPU; skipping them here
    // keeps off-screen pictures (a scrolled map's far pieces, a panel parked beside the screen)
    // from splitting batches and costing draw calls.
    const Size& area = renderer.getViewTransform().designSize;
    if (area.width > 0 && area.height > 0) {
        float x0 = quads[0].x, x1 = quads[0].x, y0 = quads[0].y, y1 = quads[0].y;
        for (size_t i = 1; i < quadCount * 4; ++i) {
            x0 = std::min(x0, quads[i].x);
            x1 = std::max(x1, quads[i].x);
            y0 = std::min(y0, quads[i].y);
            y1 = std::max(y1, quads[i].y);
        }
        if (x1 < 0 || y1 < 0 || x0 > area.width || y0 > area.height) return;
    }
    renderer.drawTriangles(texture, quads, quadCount * 4, indices.data(), quadCount * 6, program, blend);
}

Color4B displayedColor4B(const Node& node) {
    return Color4B(node.getDisplayedColor(), node.getDisplayedOpacity());
}

Color4B withOpacity(const Color4F& color, uint8_t opacity) {
    // The clamp keeps the value within a byte before the cast, and adding 0.5 rounds to nearest:
    // 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return Color4B(byte(color.r), byte(color.g), byte(color.b),
                   static_cast<uint8_t>((byte(color.a) * opacity + 127) / 255));
}

Color4B vertexColorFor(const Texture2D* texture, Color4B c) {
    if (!texture || !texture->hasPremultipliedAlpha()) return c;
    // Adding 127 rounds the division to nearest: 150 at alpha 100 gives 15127 / 255 = 59, where
    // plain truncation gives 58.
    auto mul = [&](uint8_t v) { return static_cast<uint8_t>((v * c.a + 127) / 255); };
    return Color4B(mul(c.r), mul(c.g), mul(c.b), c.a);
}

BlendFunc defaultBlendFor(const Texture2D* texture) {
    return texture && texture->hasPremultipliedAlpha() ? BlendFunc::alphaPremultiplied()
                                                       : BlendFunc::alphaNonPremultiplied();
}

Size texturePixelSize(const Texture2D* texture) {
    if (!texture) return Size::zero();
    return Size(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
}

UvRect uvForPixelRect(const Texture2D* texture, const Rect& pixels) {
    Size size = texturePixelSize(texture);
    // Avoids dividing by zero; the default UvRect covers 0 to 1 on both axes.
    if (size.width <= 0 || size.height <= 0) return {};
    return {pixels.getMinX() / size.width, pixels.getMinY() / size.height, pixels.getMaxX() / size.width,
            pixels.getMaxY() / size.height};
}

}  // namespace gx
