// Text layout and rasterising on the real TrueType font: sizes follow the text, '\n' adds lines,
// alignment moves short lines, and an unknown font falls back instead of vanishing.
#include <gtest/gtest.h>

#include "engine/render/TextRasterizer.h"

namespace gx {
namespace {

const char* kFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

TEST(TextRasterizerTest, SizeFollowsTextAndLines) {
    TextStyle style{kFont, 24};
    TextLayout one = layoutText("Moves", style);
    TextLayout longer = layoutText("Moves left", style);
    TextLayout two = layoutText("Moves\nleft", style);
    ASSERT_GT(one.width, 0);
    EXPECT_GT(longer.width, one.width);
    EXPECT_EQ(two.width, one.width);  // "Moves" is the wider line
    EXPECT_EQ(two.height, 2 * one.height);
    EXPECT_GE(one.height, 24);
    EXPECT_LE(one.height, 40);

    TextLayout bigger = layoutText("Moves", TextStyle{kFont, 48});
    EXPECT_NEAR(bigger.width, 2 * one.width, one.width * 0.1);

    style.lineHeight = 50;
    EXPECT_EQ(layoutText("a\nb\nc", style).height, 150);
    EXPECT_EQ(layoutText("", style).width, 0);
    EXPECT_EQ(layoutText("", style).height, 0);
}

// Leftmost column with ink in the given row band.
int firstInkColumn(const Image& image, int rowFrom, int rowTo) {
    for (int x = 0; x < image.width; ++x)
        for (int y = rowFrom; y < rowTo; ++y)
            if (image.at(x, y)[3] > 128) return x;
    return -1;
}

TEST(TextRasterizerTest, AlignmentPlacesTheShortLine) {
    const std::string text = "WWWWWW\nii";
    int starts[3];
    int i = 0;
    for (TextAlignment a : {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
        Image image = rasterizeText(text, TextStyle{kFont, 20, a});
        ASSERT_FALSE(image.empty());
        TextLayout layout = layoutText(text, TextStyle{kFont, 20, a});
        EXPECT_EQ(image.width, layout.width);
        EXPECT_EQ(image.height, layout.height);
        starts[i++] = firstInkColumn(image, layout.lineHeight, image.height);
    }
    EXPECT_LT(starts[0], 5);
    EXPECT_GT(starts[1], starts[0] + 10);
    EXPECT_GT(starts[2], starts[1] + 10);
}

TEST(TextRasterizerTest, UnknownFontFallsBack) {
    TextLayout fallback = layoutText("Score", TextStyle{"fonts/none.ttf", 24});
    EXPECT_GT(fallback.width, 0);
    setFallbackFont("");
    EXPECT_EQ(layoutText("Score", TextStyle{"fonts/none2.ttf", 24}).width, 0);
    EXPECT_TRUE(rasterizeText("Score", TextStyle{"fonts/none2.ttf", 24}).empty());
    setFallbackFont(kFont);
    clearFontCache();
}

}  // namespace
}  // namespace gx
