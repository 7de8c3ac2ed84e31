// Picture decoding and PNG writing: round trips of PNG and JPEG, damaged, oversized or foreign
// input (cut files, lying chunks, other formats) refused with a log line, every generated picture read.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TestPictures.h"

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

// A chunk claiming more bytes than the file holds kept the PNG decoder reading forever; a header's
// size was allocated whole (14 GB for 60000 x 60000) before any pixel was read.
TEST(ImageTest, LyingOrOversizedPicturesAreRefusedBeforeDecodingWithALogLine) {
    const std::string fixtures = std::string(GLIM_SOURCE_DIR) + "/tests/engine/render/fixtures/";
    std::vector<uint8_t> bigJpeg;
    {
        const std::string path = makeTempFolder() + "photo.jpg";
        Image in = solidImage(16, 16, {90, 90, 90, 255});
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(in.pixels.data(), 16, 16, 32, 64, SDL_PIXELFORMAT_RGBA32);
        ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 90), 0);
        SDL_FreeSurface(s);
        bigJpeg = FileUtils::getInstance().getDataFromFile(path);
        // The baseline frame header's height and width become 60000.
        for (size_t i = 2; i + 9 < bigJpeg.size(); ++i) {
            if (bigJpeg[i] == 0xFF && bigJpeg[i + 1] == 0xC0) {
                for (size_t k : {i + 5, i + 7}) bigJpeg[k] = 0xEA, bigJpeg[k + 1] = 0x60;
                break;
            }
        }
    }
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    } cases[] = {
        {"png_chunk_past_end.png",
         FileUtils::getInstance().getDataFromFile(fixtures + "png_chunk_past_end.png"),
         "image: refused: the PNG's bKGD chunk claims 2147483392 bytes where 2 are left"},
        {"png_60000x60000.png", FileUtils::getInstance().getDataFromFile(fixtures + "png_60000x60000.png"),
         "image: refused: 60000 x 60000 pixels is more than the 8192 a side and 32 megapixels"},
        {"jpeg of 60000 x 60000", bigJpeg,
         "image: refused: 60000 x 60000 pixels is more than the 8192 a side and 32 megapixels"},
    };
    const bool logging = isLogEnabled();
    setLogEnabled(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.bytes.size(), 40u);
        testing::internal::CaptureStderr();
        const Image image = decodeImage(c.bytes);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(image.empty());
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    // The renderer's own texture limit is held to as well.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(decodeImage(encodePng(solidImage(40, 20, {1, 2, 3, 255})), 32).empty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("40 x 20 pixels is more than the 32 a side"),
              std::string::npos);
    setLogEnabled(logging);
}

TEST(ImageTest, EveryGeneratedPictureDecodesAtItsHeaderSize) {
    namespace fs = std::filesystem;
    if (!fs::exists(std::string(GLIM_RESOURCE_DIR) + "/Images")) GTEST_SKIP() << "no generated assets";
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(GLIM_RESOURCE_DIR)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".png" && ext != ".jpg")) continue;
        SCOPED_TRACE(entry.path().string());
        const std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(entry.path().string());
        ImageHeader header;
        ASSERT_TRUE(readImageHeader(bytes.data(), bytes.size(), header));
        const Image image = decodeImage(bytes);
        EXPECT_EQ(image.width, header.width);
        EXPECT_EQ(image.height, header.height);
        ++pictures;
    }
    EXPECT_GT(pictures, 100);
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
