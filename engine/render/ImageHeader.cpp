// PNG (IHDR chunk, then the chunk list) and JPEG (first start-of-frame marker) header parsing with
// bounds checks, and the size limits every picture is held to before a decoder allocates pixels.
#include "engine/render/ImageHeader.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace gx {
namespace {

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint32_t be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | uint32_t{p[1]}; }

__attribute__((format(printf, 1, 2))) std::string format(const char* fmt, ...) {
    char line[160];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    return line;
}

std::string checkSize(uint32_t w, uint32_t h, int maxSide) {
    if (w == 0 || h == 0) return format("the picture claims %u x %u pixels", w, h);
    const uint32_t side =
        maxSide > 0 && maxSide < kMaxImageSide ? static_cast<uint32_t>(maxSide) : kMaxImageSide;
    if (w > side || h > side || uint64_t{w} * h > static_cast<uint64_t>(kMaxImagePixels)) {
        return format("%u x %u pixels is more than the %u a side and %d megapixels a picture may have", w, h,
                      side, static_cast<int>(kMaxImagePixels >> 20));
    }
    return {};
}

bool isLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The CRC-32 of PNG chunks (polynomial 0xEDB88320), over the chunk's type and data.
uint32_t pngCrc(const uint8_t* p, size_t n) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool isType(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// A chunk whose checksum matches its type and data. `at` is the chunk's start, inside the bytes.
bool crcHolds(const uint8_t* at) {
    const uint32_t length = be32(at);
    return pngCrc(at + 4, 4 + size_t{length}) == be32(at + 8 + length);
}

// The chunks the engine's pictures are drawn from; a critical chunk besides these is one no
// decoder may skip and ours does not know.
bool isDecodedChunk(const uint8_t* type) {
    return isType(type, "IHDR") || isType(type, "PLTE") || isType(type, "IDAT") || isType(type, "IEND") ||
           isType(type, "tRNS");
}

// Every chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. A chunk claiming more
// than the bytes left fails at once: handed to the decoder, it would keep it reading past the end.
// A critical chunk (upper-case first letter) must hold its checksum and be one the decoder knows.
std::string walkPngChunks(const uint8_t* d, size_t n) {
    size_t pos = 8;
    while (n - pos >= 12) {
        const uint32_t length = be32(d + pos);
        const uint8_t* type = d + pos + 4;
        const char* name = reinterpret_cast<const char*>(type);
        if (!isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3])) {
            return "the PNG has a chunk with a damaged type";
        }
        if (length > n - pos - 12) {
            return format("the PNG's %.4s chunk claims %u bytes where %zu are left", name, length,
                          n - pos - 12);
        }
        const bool critical = type[0] >= 'A' && type[0] <= 'Z';
        if (critical && !isDecodedChunk(type))
            return format("the PNG has an unknown critical chunk %.4s", name);
        if (critical && !crcHolds(d + pos))
            return format("the PNG's %.4s chunk is damaged (its CRC does not match)", name);
        if (isType(type, "IEND")) return {};
        pos += 12 + length;
    }
    return "the PNG ends before its IEND chunk";
}

std::string checkPng(const uint8_t* d, size_t n, ImageHeader& out, ImageCheck check, int maxSide) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < 8 || std::memcmp(d, kSignature, 8) != 0) return "not a PNG or JPEG picture";
    if (n < 8 + 8 + 13) return "the PNG ends inside its header";
    if (be32(d + 8) < 13 || std::memcmp(d + 12, "IHDR", 4) != 0)
        return "the PNG does not start with its IHDR chunk";
    const uint32_t w = be32(d + 16), h = be32(d + 20);
    if (std::string why = checkSize(w, h, maxSide); !why.empty()) return why;
    if (check == ImageCheck::WholeFile) {
        if (std::string why = walkPngChunks(d, n); !why.empty()) return why;
    }
    out = {ImageFormat::Png, static_cast<int>(w), static_cast<int>(h)};
    return {};
}

bool isStartOfFrame(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

// Walks the marker segments to the first frame header, each segment's length inside the bytes.
std::string checkJpeg(const uint8_t* d, size_t n, ImageHeader& out, int maxSide) {
    static const char* const kNoFrame = "the JPEG has no readable frame header";
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return "not a PNG or JPEG picture";
    size_t i = 2;
    while (i < n) {
        if (d[i] != 0xFF) return kNoFrame;  // lost sync: damaged file
        while (i < n && d[i] == 0xFF) ++i;  // fill bytes
        if (i >= n) return kNoFrame;
        uint8_t marker = d[i++];
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return kNoFrame;  // end of image / scan before any frame
        if (i + 2 > n) return kNoFrame;
        uint32_t len = be16(d + i);
        if (len < 2 || i + len > n) return kNoFrame;
        if (isStartOfFrame(marker)) {
            if (len < 7) return kNoFrame;
            uint32_t h = be16(d + i + 3), w = be16(d + i + 5);
            if (std::string why = checkSize(w, h, maxSide); !why.empty()) return why;
            out = {ImageFormat::Jpeg, static_cast<int>(w), static_cast<int>(h)};
            return {};
        }
        i += len;
    }
    return kNoFrame;
}

}  // namespace

std::string checkImage(const uint8_t* data, size_t size, ImageHeader& out, ImageCheck check, int maxSide) {
    out = {};
    if (!data || size < 4) return "not a PNG or JPEG picture";
    if (data[0] == 0x89) return checkPng(data, size, out, check, maxSide);
    if (data[0] == 0xFF) return checkJpeg(data, size, out, maxSide);
    return "not a PNG or JPEG picture";
}

std::vector<uint8_t> pngDecoderInput(const uint8_t* data, size_t size, bool& damagedTransparency) {
    damagedTransparency = false;
    std::vector<uint8_t> out(data, data + 8);
    size_t pos = 8;
    while (size - pos >= 12) {
        const uint32_t length = be32(data + pos);
        const uint8_t* type = data + pos + 4;
        const size_t whole = 12 + size_t{length};
        if (whole > size - pos) break;  // checkImage refuses such a file; nothing past it is read
        if (isDecodedChunk(type)) {
            if (isType(type, "tRNS") && !crcHolds(data + pos)) {
                damagedTransparency = true;
            } else {
                out.insert(out.end(), data + pos, data + pos + whole);
            }
        }
        if (isType(type, "IEND")) break;
        pos += whole;
    }
    return out;
}

bool readImageHeader(const uint8_t* data, size_t size, ImageHeader& out) {
    return checkImage(data, size, out, ImageCheck::HeaderOnly).empty();
}

}  // namespace gx
