// Helpers the drawing nodes share: world-space quads from node-space rectangles, vertex colours
// for straight or premultiplied textures, default blending, and texture sizes.
#pragma once

#include "engine/base/Mat4.h"
#include "engine/base/Types.h"
#include "engine/render/Renderer.h"

namespace gx {

class Node;
class Texture2D;

// Texture coordinates of a quad: u0/v0 at the rectangle's left/top, u1/v1 at its right/bottom.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// The four corners (bottom-left, bottom-right, top-left, top-right) of `rect` (node space)
// transformed into world space.
void makeQuad(Vertex out[4], const Mat4& transform, const Rect& rect, const UvRect& uv, Color4B color);
// Draws quads made by makeQuad (count of them, corners consecutive).
void drawQuads(Renderer& renderer, Texture2D* texture, const Vertex* quads, size_t quadCount,
               ShaderProgram* program, BlendFunc blend);

// Displayed colour and displayed opacity of a node.
Color4B displayedColor4B(const Node& node);
// Straight colour × opacity, as 0-255 bytes.
Color4B withOpacity(const Color4F& color, uint8_t opacity);
// The vertex colour for a texture: premultiplied textures need the colour premultiplied too.
Color4B vertexColorFor(const Texture2D* texture, Color4B straight);
// Normal blending for a texture's alpha mode (straight for none).
BlendFunc defaultBlendFor(const Texture2D* texture);

// Size in pixels; zero for no texture.
Size texturePixelSize(const Texture2D* texture);
// Texture coordinates of a rectangle given in texture pixels (origin top-left).
UvRect uvForPixelRect(const Texture2D* texture, const Rect& pixels);

}  // namespace gx
