// The link frame: bars that widen up to six pieces, side bars from seven to thirteen, the whole
// frame from fourteen on and whenever a loop is closed.
#include <gtest/gtest.h>

#include "board/rules/LinkFrame.h"

using rules::FrameRect;

TEST(LinkFrame, GrowsWithTheLinkLength) {
    const float W = 600, H = 1150;  // H - 150 = 1000
    std::vector<FrameRect> full{
        {0, 0, W, 30}, {0, 0, 30, H - 135}, {W - 30, 0, W, H - 135}, {0, H - 165, W, H - 135}};
    struct Case {
        int n;
        bool loop;
        std::vector<FrameRect> rects;
    } cases[] = {
        {0, false, {}},
        {1, false, {{290, H - 165, 310, H - 135}, {290, 0, 310, 30}}},
        {6, false, {{40, H - 165, 560, H - 135}, {40, 0, 560, 30}}},  // half-width 5 x 600 / 12 + 10
        {7,
         false,
         {{0, H - 165, W, H - 135},
          {0, 0, W, 30},
          {0, H - 150 - 1000.f / 14, 30, H - 150},
          {0, 0, 30, 1000.f / 14},
          {W - 30, H - 150 - 1000.f / 14, W, H - 150},
          {W - 30, 0, W, 1000.f / 14}}},
        {13,
         false,
         {{0, H - 165, W, H - 135},
          {0, 0, W, 30},
          {0, H - 650, 30, H - 150},
          {0, 0, 30, 500},
          {W - 30, H - 650, W, H - 150},
          {W - 30, 0, W, 500}}},
        {14, false, full},
        {30, false, full},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::linkFrame(c.n, W, H, c.loop), c.rects) << "n = " << c.n;

    std::vector<FrameRect> loop = rules::linkFrame(2, W, H, true);
    ASSERT_EQ(loop.size(), 6u);
    EXPECT_EQ(std::vector<FrameRect>(loop.begin() + 2, loop.end()), full)
        << "a closed loop shows the whole frame";
}
