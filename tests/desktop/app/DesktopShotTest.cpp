// What the window application's screenshot shows: the play screen of level 1 in its first frame,
// before the target dialog dims it, at the window's size: the sea above and the sand below (read
// after desktop_screenshot_test).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "engine/render/Image.h"

namespace gx {
namespace {

struct Mean {
    int r = 0, g = 0, b = 0;
};

// The mean colour of the rows [y0, y1) across the whole width.
Mean meanOfRows(const Image& image, int y0, int y1) {
    long sum[3] = {};
    long count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            for (int k = 0; k < 3; ++k) sum[k] += p[k];
            ++count;
        }
    }
    return {static_cast<int>(sum[0] / count), static_cast<int>(sum[1] / count),
            static_cast<int>(sum[2] / count)};
}

TEST(DesktopShot, ShowsTheSeaAboveTheSandAtTheWindowSize) {
    std::ifstream in(GLIM_DESKTOP_SHOT, std::ios::binary);
    ASSERT_TRUE(in) << "no screenshot at " << GLIM_DESKTOP_SHOT;
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    // Read once: a later run cannot pass on this picture.
    std::remove(GLIM_DESKTOP_SHOT);
    Image shot = decodeImage(bytes);
    ASSERT_EQ(shot.width, 225);
    ASSERT_EQ(shot.height, 400);

    std::set<uint32_t> colours;
    bool opaque = true;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = shot.at(x, y);
            colours.insert(static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
            opaque = opaque && p[3] == 255;
        }
    }
    EXPECT_TRUE(opaque);
    EXPECT_GT(colours.size(), 100u) << "a blank or flat frame";

    // Rows are top to bottom: the middle of the window is open sea, the bottom edge sand (under
    // the tool bar, whose buttons stand 30 design units, 11 rows here, above the edge).
    Mean sea = meanOfRows(shot, 150, 250);
    EXPECT_GT(sea.b, 200);
    EXPECT_GT(sea.b, sea.r + 80);
    EXPECT_GT(sea.b, sea.g + 20);
    Mean sand = meanOfRows(shot, 392, 400);
    EXPECT_GT(sand.r, 200);
    EXPECT_GT(sand.r, sand.b + 40);
    EXPECT_GT(sand.g, sand.b + 20);
}

}  // namespace
}  // namespace gx
