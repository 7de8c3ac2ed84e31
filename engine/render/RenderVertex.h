// What nodes hand to a renderer: vertices already in world space (design units), the blend mode,
// and the corner order of a quad. Shared by every backend.
#pragma once

#include <cstdint>

namespace gx {

// Position, straight-alpha colour (tint × opacity), texture coordinate (0..1, v down).
struct RenderVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

// Quads are given as four corners: bottom-left, bottom-right, top-left, top-right.
enum class BlendMode { Alpha, Additive };

}  // namespace gx
