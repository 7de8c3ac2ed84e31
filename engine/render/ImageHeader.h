// Reads a picture's pixel size from the header of its PNG or JPEG bytes, without decoding it, and
// checks what a decoder may be handed. Damaged, truncated or oversized input is refused, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gx {

enum class ImageFormat { Unknown, Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Unknown;
    int width = 0;
    int height = 0;
};

// The largest picture the engine reads, whatever its file claims: 8192 pixels a side and
// 32 megapixels (128 MB once decoded). No picture of the game comes near either.
constexpr int kMaxImageSide = 8192;
constexpr int64_t kMaxImagePixels = int64_t{32} << 20;

enum class ImageCheck {
    HeaderOnly,  // the size is all that is read (the null renderer never decodes)
    WholeFile,   // also every PNG chunk: what a decoder may be handed
};

// Reads the header (the format is told by the bytes, not the file name) and checks the size against
// `maxSide` and kMaxImagePixels; with WholeFile, also walks a PNG's chunk list from IHDR to IEND:
// every chunk's length, type, data and CRC inside the bytes, and every critical chunk one the
// decoder knows with a checksum that holds. Empty when the picture may be read,
// otherwise why not (one clause, for a log line). `out` holds the size only when accepted.
std::string checkImage(const uint8_t* data, size_t size, ImageHeader& out,
                       ImageCheck check = ImageCheck::WholeFile, int maxSide = kMaxImageSide);

// What the decoder is handed of a PNG that checkImage accepted whole: the signature, then IHDR,
// PLTE, tRNS, the IDATs and IEND in their order. Every other chunk (text, colour profiles,
// background, times) changes nothing the engine draws and is left out, so a damaged one cannot
// keep the decoder busy; so is a tRNS whose CRC fails (`damagedTransparency` then says so), as the
// decoder would drop it too.
std::vector<uint8_t> pngDecoderInput(const uint8_t* data, size_t size, bool& damagedTransparency);

// The header alone, as checkImage(..., HeaderOnly): false for anything checkImage refuses.
bool readImageHeader(const uint8_t* data, size_t size, ImageHeader& out);

}  // namespace gx
