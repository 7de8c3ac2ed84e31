// Picture decoding and PNG writing: round trips of PNG and JPEG, and damaged or foreign input
// (cut files, other formats) giving nothing instead of a crash.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "tests/render/TestPictures.h"

namespace gx::test {
namespace {

TEST(ImageTest, PngRoundTripKeepsPixelsAndSize) {
    Image in = quadrantImage(6, 4, {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {9, 8, 7, 6});
    std::vector<uint8_t> png = encodePng(in);
    ASSERT_FALSE(png.empty());
    Image out = decodeImage(png);
    ASSERT_EQ(out.width, 6);
    ASSERT_EQ(out.height, 4);
    EXPECT_EQ(out.pixels, in.pixels);
}

TEST(ImageTest, JpegDecodesAndProbes) {
    std::string path = makeTempFolder() + "photo.jpg";
    Image in = solidImage(20, 10, {200, 100, 50, 255});
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(in.pixels.data(), 20, 10, 32, 80, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 95), 0);
    SDL_FreeSurface(s);
    std::vector<uint8_t> jpg = FileUtils::getInstance().getDataFromFile(path);
    Image out = decodeImage(jpg);
    ASSERT_EQ(out.width, 20);
    EXPECT_NEAR(out.at(5, 5)[0], 200, 6);
    EXPECT_NEAR(out.at(5, 5)[2], 50, 6);
}

TEST(ImageTest, DamagedDataGivesNothing) {
    std::vector<uint8_t> png = encodePng(solidImage(4, 4, {1, 2, 3, 4}));
    std::vector<std::vector<uint8_t>> bad = {
        {},
        {0x89, 'P', 'N', 'G'},
        std::vector<uint8_t>(png.begin(), png.begin() + 40),  // header but cut pixels
        {0xFF, 0xD8, 0xFF, 0xC0, 0x00},                       // JPEG cut inside a frame header
    };
    // Formats other than PNG and JPEG are refused even where SDL_image could read them.
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4'/></svg>";
    bad.emplace_back(svg.begin(), svg.end());
    // A JPEG signature in front of a vector picture: the signature alone must not open the door
    // to SDL_image's sniffing of other formats.
    std::vector<uint8_t> disguised = {0xFF, 0xD8, 0xFF};
    disguised.insert(disguised.end(), svg.begin(), svg.end());
    bad.push_back(disguised);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    const std::string bmpPath = makeTempFolder() + "p.bmp";
    ASSERT_EQ(SDL_SaveBMP(s, bmpPath.c_str()), 0);
    SDL_FreeSurface(s);
    bad.push_back(FileUtils::getInstance().getDataFromFile(bmpPath));
    ASSERT_FALSE(bad.back().empty());
    for (const auto& data : bad) {
        EXPECT_TRUE(decodeImage(data).empty());
    }
}

TEST(ImageTest, PngWritesToAFile) {
    const std::string path = makeTempFolder() + "shot.png";
    ASSERT_TRUE(writePng(solidImage(3, 2, {10, 20, 30, 255}), path));
    Image back = decodeImage(FileUtils::getInstance().getDataFromFile(path));
    ASSERT_EQ(back.width, 3);
    EXPECT_EQ(back.at(2, 1)[2], 30);
    EXPECT_FALSE(writePng(solidImage(3, 2, {0, 0, 0, 255}), "/nonexistent-folder/x.png"));
    EXPECT_FALSE(writePng(Image{}, path));
}

}  // namespace
}  // namespace gx::test
