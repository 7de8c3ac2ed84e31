// PNG (IHDR chunk) and JPEG (first start-of-frame marker) header parsing with bounds checks.
// Sizes above 65536 pixels a side count as damage: no picture of the game is that large.
#include "engine/render/ImageHeader.h"

#include <cstring>

namespace gx {
namespace {

constexpr uint32_t kMaxSide = 1u << 16;  // anything larger is not a picture this game loads

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint32_t be16(const uint8_t* p) {
    return (uint32_t{p[0]} << 8) | uint32_t{p[1]};
}

bool sane(uint32_t w, uint32_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide;
}

bool readPng(const uint8_t* d, size_t n, ImageHeader& out) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < 8 + 8 + 13 || std::memcmp(d, kSignature, 8) != 0) return false;
    if (be32(d + 8) < 13 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
    uint32_t w = be32(d + 16), h = be32(d + 20);
    if (!sane(w, h)) return false;
    out = {ImageFormat::Png, static_cast<int>(w), static_cast<int>(h)};
    return true;
}

bool isStartOfFrame(uint8_t m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

bool readJpeg(const uint8_t* d, size_t n, ImageHeader& out) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    size_t i = 2;
    while (i < n) {
        if (d[i] != 0xFF) return false;     // lost sync: damaged file
        while (i < n && d[i] == 0xFF) ++i;  // fill bytes
        if (i >= n) return false;
        uint8_t marker = d[i++];
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return false;  // end of image / scan before any frame
        if (i + 2 > n) return false;
        uint32_t len = be16(d + i);
        if (len < 2 || i + len > n) return false;
        if (isStartOfFrame(marker)) {
            if (len < 7) return false;
            uint32_t h = be16(d + i + 3), w = be16(d + i + 5);
            if (!sane(w, h)) return false;
            out = {ImageFormat::Jpeg, static_cast<int>(w), static_cast<int>(h)};
            return true;
        }
        i += len;
    }
    return false;
}

}  // namespace

bool readImageHeader(const uint8_t* data, size_t size, ImageHeader& out) {
    out = {};
    if (!data || size < 4) return false;
    if (data[0] == 0x89) return readPng(data, size, out);
    if (data[0] == 0xFF) return readJpeg(data, size, out);
    return false;
}

}  // namespace gx
