// The map tiles, decoded: laid out as the map lays them (two columns of twelve, 512 x 1024, the
// left column's centre 128 left of the map's), the painted path passes under every level point.
#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <cstdio>

namespace assettest {
namespace {

struct Rgb8 {
    int r, g, b;
};

// Decodes a JPEG into packed RGB; empty on failure.
std::vector<unsigned char> decodeJpeg(const std::string& rel, int& w, int& h) {
    std::vector<unsigned char> pixels;
    FILE* f = std::fopen(resourcePath(rel).c_str(), "rb");
    if (!f) return pixels;
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, f);
    if (jpeg_read_header(&c, TRUE) == JPEG_HEADER_OK) {
        c.out_color_space = JCS_RGB;
        jpeg_start_decompress(&c);
        w = int(c.output_width);
        h = int(c.output_height);
        pixels.resize(size_t(w) * size_t(h) * 3);
        while (c.output_scanline < c.output_height) {
            JSAMPROW row = pixels.data() + size_t(c.output_scanline) * size_t(w) * 3;
            jpeg_read_scanlines(&c, &row, 1);
        }
        jpeg_finish_decompress(&c);
    }
    jpeg_destroy_decompress(&c);
    std::fclose(f);
    return pixels;
}

// The level points of the map (canvas points, y up from the map's bottom), a sample of the table.
const int kPoints[][3] = {{1, 270, 140},   {5, 542, 628},    {10, 326, 966},   {15, 71, 1690},
                          {21, 378, 2072}, {30, 72, 3132},   {34, 554, 3162},  {41, 407, 4076},
                          {50, 309, 5300}, {60, 488, 6707},  {61, 293, 6708},  {70, 501, 7727},
                          {81, 429, 9042}, {90, 101, 10039}, {100, 152, 11154}};

TEST(MapTiles, ThePathPassesUnderEveryLevelPoint) {
    // The road's stepping stone under a level button, as painted.
    const Rgb8 stone{226, 186, 130};
    for (const auto& p : kPoints) {
        int mapX = p[1] + 77, mapY = p[2];  // the map layer is 77 wider than the canvas on each side
        int column = mapX / 512, row = mapY / 1024;
        int tile = 2 * row + column + 1;
        int w = 0, h = 0;
        auto pixels = decodeJpeg("Images/uibg/bg_" + std::to_string(tile) + ".jpg", w, h);
        ASSERT_EQ(w * 10000 + h, 512 * 10000 + 1024) << "bg_" << tile;
        int x = mapX - 512 * column, y = 1023 - (mapY - 1024 * row);
        const unsigned char* px = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 3];
        int distance = std::abs(px[0] - stone.r) + std::abs(px[1] - stone.g) + std::abs(px[2] - stone.b);
        EXPECT_LT(distance, 45) << "level " << p[0] << " (bg_" << tile << " at " << x << ", " << y
                                << ") shows " << int(px[0]) << ", " << int(px[1]) << ", " << int(px[2]);
    }
}

}  // namespace
}  // namespace assettest
