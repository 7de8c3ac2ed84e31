// Geometry of the link frame. The top bar sits under the head-up bar (H - 165 to H - 135), the
// bottom bar on the window's edge; side bars are 30 wide.
#include "board/rules/LinkFrame.h"

namespace rules {

namespace {
void fullFrame(std::vector<FrameRect>& out, float W, float H) {
    out.push_back({0, 0, W, 30});
    out.push_back({0, 0, 30, H - 135});
    out.push_back({W - 30, 0, W, H - 135});
    out.push_back({0, H - 165, W, H - 135});
}
}  // namespace

std::vector<FrameRect> linkFrame(int n, float W, float H, bool loopClosed) {
    std::vector<FrameRect> out;
    if (n <= 0) return out;
    if (n <= 6) {
        float half = (n - 1) * W / 12 + 10;
        out.push_back({W / 2 - half, H - 165, W / 2 + half, H - 135});
        out.push_back({W / 2 - half, 0, W / 2 + half, 30});
    } else if (n <= 13) {
        float len = (n - 6) * (H - 150) / 14;
        out.push_back({0, H - 165, W, H - 135});
        out.push_back({0, 0, W, 30});
        for (float x0 : {0.f, W - 30}) {
            out.push_back({x0, H - 150 - len, x0 + 30, H - 150});
            out.push_back({x0, 0, x0 + 30, len});
        }
    } else {
        fullFrame(out, W, H);
    }
    if (loopClosed) fullFrame(out, W, H);
    return out;
}

}  // namespace rules
