// The coloured frame drawn while linking: two bars that widen with the link, then side bars that
// grow down and up, then the whole frame; a closed loop always shows the whole frame.
#pragma once

#include <vector>

namespace rules {

// A solid rectangle from (x0, y0) to (x1, y1) in window design units, origin bottom-left.
struct FrameRect {
    float x0, y0, x1, y1;
    bool operator==(const FrameRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// The rectangles for a link of `n` pieces on a W x H window, in drawing order.
std::vector<FrameRect> linkFrame(int n, float W, float H, bool loopClosed);

}  // namespace rules
