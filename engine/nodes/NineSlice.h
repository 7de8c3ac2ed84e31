// Nine-slice geometry: how a source rectangle cut by its cap insets maps onto a node of any size
// (corners keep their size, edges stretch one way, the centre both ways).
#pragma once

#include <array>

#include "engine/base/Types.h"

namespace gx {

struct NineSlicePatch {
    Rect source;  // texture pixels, origin top-left
    Rect target;  // node space, origin bottom-left
};

// `source`: the picture's part in texture pixels. `centre`: the stretchable middle, relative to
// `source` (x from its left, y from its top); clamped into the source, and the middle third when
// empty. Caps shrink evenly when `size` is smaller than the two caps together. Patches with no
// area are still returned (zero-sized) so that index i is always row i / 3 (top first), column i % 3.
std::array<NineSlicePatch, 9> computeNineSlice(const Rect& source, const Rect& centre, const Size& size);

}  // namespace gx
