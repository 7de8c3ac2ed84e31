// Picture decoding and PNG writing: round trips of PNG and JPEG, damaged, oversized or foreign
// input (cut files, lying chunks, other formats) refused with a log line, damaged chunks and the
// fuzzers' reproducers decoded in a child process that cannot hang the run, every generated
// picture read.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(in.pixels.data(), 20, 10, 32, 80, SDL_PIXELFORMAT_RGBA32);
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
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4'/></svg>";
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

// How a decode in a child process went. The child is stopped by an alarm after kSeconds, so a
// decoder that never returns fails the test instead of holding ctest until its own timeout.
struct ChildDecode {
    static constexpr unsigned kSeconds = 10;
    bool finished = false;  // the child exited by itself
    bool decoded = false;   // with a picture
    std::string log;        // what it wrote to standard error
};

ChildDecode decodeInChild(const std::vector<uint8_t>& bytes) {
    ChildDecode result;
    int out[2];
    if (pipe(out) != 0) return result;
    const bool logging = isLogEnabled();
    setLogEnabled(true);
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        alarm(ChildDecode::kSeconds);
        const bool decoded = !decodeImage(bytes).empty();
        _exit(decoded ? 0 : 1);
    }
    setLogEnabled(logging);
    close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) result.log.append(buffer, static_cast<size_t>(n));
        if (n < 0 && errno != EINTR) break;
    }
    close(out[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return result;
    result.finished = WIFEXITED(status);
    result.decoded = result.finished && WEXITSTATUS(status) == 0;
    return result;
}

// Damaged chunks of every kind: a critical one refuses the picture with a log line, a damaged
// background or text is passed over, and a damaged transparency is dropped as the decoder would.
// The PNG with a damaged bKGD that the sprite-sheet fuzzer found kept libpng warning without end.
TEST(ImageTest, DamagedChunksEndInAPictureOrARefusalNeverAHang) {
    const std::string fixtures = std::string(GLIM_SOURCE_DIR) + "/tests/engine/render/fixtures/";
    const std::string reproducers =
        std::string(GLIM_SOURCE_DIR) + "/tests/fuzz/reproducers/sprite_sheet_fuzz/";
    const struct {
        std::string path;
        bool decoded;
        const char* logged;  // a line the decode writes ("" for none)
    } cases[] = {
        {reproducers + "png-bkgd-endless-warnings.png", false,
         "image: refused: the PNG's bKGD chunk claims 4102 bytes where 280 are left"},
        {fixtures + "png_damaged_ancillary.png", true, ""},
        {fixtures + "png_damaged_idat.png", false,
         "image: refused: the PNG's IDAT chunk is damaged (its CRC does not match)"},
        {fixtures + "png_unknown_critical.png", false,
         "image: refused: the PNG has an unknown critical chunk ZONE"},
        {fixtures + "png_palette_trns.png", true, ""},
        {fixtures + "png_palette_damaged_trns.png", true,
         "image: the PNG's tRNS chunk is damaged (its CRC does not match); the picture is read without"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(c.path);
        ASSERT_FALSE(bytes.empty());
        const ChildDecode run = decodeInChild(bytes);
        ASSERT_TRUE(run.finished) << "no result within " << ChildDecode::kSeconds << " s";
        EXPECT_EQ(run.decoded, c.decoded) << run.log;
        if (*c.logged) {
            EXPECT_NE(run.log.find(c.logged), std::string::npos) << run.log;
        } else {
            EXPECT_EQ(run.log.find("image:"), std::string::npos) << run.log;
        }
    }

    // What the decoded ones hold: the damaged background and text changed no pixel; the palette's
    // first colour is transparent only while its tRNS is whole.
    const bool logging = isLogEnabled();
    setLogEnabled(false);
    auto decode = [&](const char* name) {
        return decodeImage(FileUtils::getInstance().getDataFromFile(fixtures + name));
    };
    auto pixel = [](const Image& image, int x, int y) {
        return Rgba{image.at(x, y)[0], image.at(x, y)[1], image.at(x, y)[2], image.at(x, y)[3]};
    };
    const Image rgba = decode("png_damaged_ancillary.png");
    ASSERT_EQ(rgba.width, 2);
    EXPECT_EQ(pixel(rgba, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(rgba, 1, 1), (Rgba{255, 255, 255, 128}));
    const Image keyed = decode("png_palette_trns.png");
    ASSERT_EQ(keyed.width, 2);
    EXPECT_EQ(keyed.at(0, 0)[3], 0);
    EXPECT_EQ(pixel(keyed, 1, 0), (Rgba{200, 100, 50, 255}));
    const Image opaque = decode("png_palette_damaged_trns.png");
    ASSERT_EQ(opaque.width, 2);
    EXPECT_EQ(pixel(opaque, 0, 0), (Rgba{10, 20, 30, 255}));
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
