// Nine-slice geometry with clamped insets: three source spans per axis mapped onto the target,
// the caps shrinking evenly when the target is smaller than they are.
#include "engine/nodes/NineSlice.h"

#include <algorithm>

namespace gx {

namespace {

struct Span {
    float before, middle, after;  // source lengths
};

Span clampSpan(float length, float start, float middle) {
    if (start <= 0 && middle <= 0) return {length / 3, length / 3, length - 2 * (length / 3)};
    float before = std::clamp(start, 0.0f, length);
    float mid = std::clamp(middle, 0.0f, length - before);
    return {before, mid, length - before - mid};
}

// Target lengths of the three parts along one axis.
std::array<float, 3> targetSpan(const Span& s, float size) {
    size = std::max(0.0f, size);
    float caps = s.before + s.after;
    if (caps >= size) {
        float k = caps > 0 ? size / caps : 0;
        return {s.before * k, 0, s.after * k};
    }
    return {s.before, size - caps, s.after};
}

}  // namespace

std::array<NineSlicePatch, 9> computeNineSlice(const Rect& source, const Rect& centre, const Size& size) {
    const bool noCentre =
        centre.size.width <= 0 && centre.size.height <= 0 && centre.origin.x <= 0 && centre.origin.y <= 0;
    Span h = noCentre ? clampSpan(source.size.width, 0, 0)
                      : clampSpan(source.size.width, centre.origin.x, centre.size.width);
    Span v = noCentre ? clampSpan(source.size.height, 0, 0)
                      : clampSpan(source.size.height, centre.origin.y, centre.size.height);
    std::array<float, 3> tw = targetSpan(h, size.width);
    std::array<float, 3> th = targetSpan(v, size.height);  // top, middle, bottom

    const float srcW[3] = {h.before, h.middle, h.after};
    const float srcH[3] = {v.before, v.middle, v.after};
    std::array<NineSlicePatch, 9> patches{};
    float sy = source.origin.y;
    float ty = std::max(0.0f, size.height);  // rows run top to bottom; target y is bottom-up
    for (int row = 0; row < 3; ++row) {
        float sx = source.origin.x;
        float tx = 0;
        ty -= th[row];
        for (int col = 0; col < 3; ++col) {
            patches[row * 3 + col] = {Rect(sx, sy, srcW[col], srcH[row]), Rect(tx, ty, tw[col], th[row])};
            sx += srcW[col];
            tx += tw[col];
        }
        sy += srcH[row];
    }
    return patches;
}

}  // namespace gx
