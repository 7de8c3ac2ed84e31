// Null renderer textures: real pixel sizes from PNG and JPEG headers, damaged input refused,
// and the texture cache's sharing and clean-up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/EngineFixture.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/null/NullRenderer.h"

namespace gx::test {
namespace {

std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
    std::vector<uint8_t> d = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) d.push_back(static_cast<uint8_t>(v >> s));
    for (uint8_t b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) d.push_back(b);  // depth, colour type, ..., CRC
    return d;
}

// SOI, an APP0 segment, then a baseline start-of-frame.
std::vector<uint8_t> jpegHeader(uint16_t w, uint16_t h) {
    std::vector<uint8_t> d = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J',  'F',
                              'I',  'F',  0xFF, 0xFF, 0xC0, 0x00, 0x11, 8};
    d.push_back(static_cast<uint8_t>(h >> 8));
    d.push_back(static_cast<uint8_t>(h));
    d.push_back(static_cast<uint8_t>(w >> 8));
    d.push_back(static_cast<uint8_t>(w));
    for (int i = 0; i < 10; ++i) d.push_back(0);
    return d;
}

std::vector<uint8_t> fixture(const std::string& name) {
    return FileUtils::getInstance().getDataFromFile(std::string(GLIM_SOURCE_DIR) +
                                                    "/tests/engine/render/fixtures/" + name);
}

// The null renderer reads sizes from here: it holds pictures to the decoder's size limits.
TEST(ImageHeader, ReadsSizesAndRefusesDamagedInput) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
        int w, h;
    };
    std::vector<uint8_t> truncatedJpeg = jpegHeader(10, 10);
    truncatedJpeg.resize(18);
    std::vector<uint8_t> badLength = jpegHeader(10, 10);
    badLength[4] = 0xFF;  // APP0 length runs past the end
    std::vector<uint8_t> noFrame = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02};
    std::vector<uint8_t> truncatedPng = pngHeader(5, 5);
    truncatedPng.resize(20);
    std::vector<uint8_t> badChunk = pngHeader(5, 5);
    badChunk[12] = 'X';
    const Case cases[] = {
        {"png", pngHeader(640, 1136), true, 640, 1136},
        {"jpeg", jpegHeader(1024, 768), true, 1024, 768},
        {"png truncated", truncatedPng, false, 0, 0},
        {"png zero width", pngHeader(0, 5), false, 0, 0},
        {"png huge", pngHeader(0x7fffffff, 5), false, 0, 0},
        {"png at the limits", pngHeader(8192, 4096), true, 8192, 4096},
        {"png wider than 8192", pngHeader(8193, 4), false, 0, 0},
        {"png over 32 megapixels", pngHeader(8192, 4097), false, 0, 0},
        {"png of 60000 x 60000 (fixture)", fixture("png_60000x60000.png"), false, 0, 0},
        {"jpeg taller than 8192", jpegHeader(100, 9000), false, 0, 0},
        {"png first chunk not IHDR", badChunk, false, 0, 0},
        {"jpeg truncated", truncatedJpeg, false, 0, 0},
        {"jpeg bad segment length", badLength, false, 0, 0},
        {"jpeg scan before frame", noFrame, false, 0, 0},
        {"text", {'h', 'e', 'l', 'l', 'o'}, false, 0, 0},
        {"empty", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        ImageHeader h;
        EXPECT_EQ(readImageHeader(c.bytes.data(), c.bytes.size(), h), c.ok) << c.name;
        EXPECT_EQ(h.width, c.w) << c.name;
        EXPECT_EQ(h.height, c.h) << c.name;
    }
}

class TextureCacheTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("gx_tex_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Images");
        write("Images/bg.png", pngHeader(1136, 768));
        write("Images/photo.jpg", jpegHeader(300, 200));
        write("Images/broken.png", {0x89, 'P', 'N'});
        FileUtils::getInstance().clearSearchPaths();
        FileUtils::getInstance().addSearchPath(dir.string());
    }
    void TearDown() override {
        EngineTest::TearDown();
        FileUtils::getInstance().clearSearchPaths();
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    TextureCache& cache() { return *Director::getInstance().getTextureCache(); }
    std::filesystem::path dir;
};

TEST_F(TextureCacheTest, LoadsOnceWithTheRealPixelSize) {
    Texture2D* bg = cache().addImage("Images/bg.png");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getPixelsWide(), 1136);
    EXPECT_EQ(bg->getPixelsHigh(), 768);
    EXPECT_EQ(bg->getContentSize(), Size(1136, 768));
    EXPECT_EQ(cache().addImage("Images/bg.png"), bg);
    EXPECT_EQ(cache().addImage((dir / "Images/bg.png").string()), bg);
    EXPECT_EQ(cache().getTextureForKey("Images/bg.png"), bg);
    Texture2D* photo = cache().addImage("Images/photo.jpg");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->getPixelsWide(), 300);
    EXPECT_EQ(cache().addImage("Images/broken.png"), nullptr);
    EXPECT_EQ(cache().addImage("Images/missing.png"), nullptr);
    EXPECT_EQ(cache().getTextureCount(), 2u);
}

// The cache keeps the paths it resolved, but only while the search folders stay as they are, and
// never a name it could not find: a picture that appears later is still loaded.
TEST_F(TextureCacheTest, ResolvedPathsFollowTheSearchFolders) {
    EXPECT_EQ(cache().addImage("Images/late.png"), nullptr);
    write("Images/late.png", pngHeader(8, 4));
    ASSERT_NE(cache().addImage("Images/late.png"), nullptr);

    ASSERT_EQ(cache().addImage("Images/bg.png")->getPixelsWide(), 1136);
    std::filesystem::path front = dir / "front";
    std::filesystem::create_directories(front / "Images");
    std::vector<uint8_t> small = pngHeader(16, 16);
    std::ofstream(front / "Images/bg.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(small.data()), static_cast<std::streamsize>(small.size()));
    FileUtils::getInstance().clearSearchPaths();
    FileUtils::getInstance().addSearchPath(front.string());
    FileUtils::getInstance().addSearchPath(dir.string());
    Texture2D* fromFront = cache().addImage("Images/bg.png");
    ASSERT_NE(fromFront, nullptr);
    EXPECT_EQ(fromFront->getPixelsWide(), 16);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesInUse) {
    Texture2D* bg = cache().addImage("Images/bg.png");
    cache().addImage("Images/photo.jpg");
    bg->retain();
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().getTextureCount(), 1u);
    EXPECT_EQ(cache().getTextureForKey("Images/photo.jpg"), nullptr);
    cache().removeAllTextures();
    EXPECT_EQ(bg->getPixelsWide(), 1136);  // still alive for its holder
    EXPECT_EQ(Director::getInstance().getNullRenderer().getLiveTextureCount(), 1u);
    bg->release();
    EXPECT_EQ(Director::getInstance().getNullRenderer().getLiveTextureCount(), 0u);
}

TEST_F(TextureCacheTest, ABackendThatGoesAwayLeavesNoDanglingTexturesOrRenderer) {
    Director& d = Director::getInstance();
    Texture2D* kept = nullptr;
    {
        NullRenderer backend;
        d.setRenderer(&backend);
        kept = cache().addImage("Images/bg.png");
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->getRenderer(), &backend);
        kept->retain();
    }
    EXPECT_EQ(&d.getRenderer(), &d.getNullRenderer());
    EXPECT_EQ(kept->getRenderer(), nullptr);
    EXPECT_EQ(kept->getHandle(), 0u);
    // Asked for again, the picture comes from the renderer now in place, not the detached copy.
    Texture2D* again = cache().addImage("Images/bg.png");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, kept);
    EXPECT_EQ(again->getRenderer(), &d.getNullRenderer());
    EXPECT_EQ(cache().addImage("Images/bg.png"), again);
    cache().removeAllTextures();
    kept->release();  // must not reach the destroyed backend
    EXPECT_NE(cache().addImage("Images/photo.jpg"), nullptr);
}

// A run that keeps its textures across teardowns (the board fuzzer builds thousands of boards)
// loads a picture again only when its file changed or went; textures made in memory still go.
TEST_F(TextureCacheTest, KeptTexturesAreLoadedAgainOnlyWhenTheirFileChanged) {
    Director& d = Director::getInstance();
    d.setKeepTexturesOnReset(true);
    Texture2D* bg = cache().addImage("Images/bg.png");
    Texture2D* photo = cache().addImage("Images/photo.jpg");
    ASSERT_NE(bg, nullptr);
    ASSERT_NE(photo, nullptr);
    Texture2D* made = d.getNullRenderer().createTexture({4, 4});
    cache().addTexture(made, "made-in-memory");
    made->release();
    d.reset();
    EXPECT_EQ(cache().getTextureCount(), 2u);
    EXPECT_EQ(cache().getTextureForKey("made-in-memory"), nullptr);
    EXPECT_EQ(cache().addImage("Images/bg.png"), bg);

    // Replaced by a larger picture (a new file renamed over it), and deleted.
    {
        std::vector<uint8_t> bigger = pngHeader(64, 32);
        bigger.resize(bigger.size() + 16);
        write("Images/bg.new", bigger);
        std::filesystem::rename(dir / "Images/bg.new", dir / "Images/bg.png");
    }
    std::filesystem::remove(dir / "Images/photo.jpg");
    // Within the run the cache is not asked to look at the files; a teardown makes it look.
    EXPECT_EQ(cache().addImage("Images/bg.png"), bg);
    d.reset();
    Texture2D* again = cache().addImage("Images/bg.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getPixelsWide(), 64);
    EXPECT_EQ(cache().getTextureForKey("Images/photo.jpg"), nullptr);
    EXPECT_EQ(cache().addImage("Images/photo.jpg"), nullptr);

    d.setKeepTexturesOnReset(false);
    d.reset();
    EXPECT_EQ(cache().getTextureCount(), 0u);
}

}  // namespace
}  // namespace gx::test
