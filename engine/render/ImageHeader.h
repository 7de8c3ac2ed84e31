// Reads a picture's pixel size from the header of its PNG or JPEG bytes, without decoding it.
// Damaged or truncated input gives false, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gx {

enum class ImageFormat { Unknown, Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Unknown;
    int width = 0;
    int height = 0;
};

// The format is told by the bytes, not the file name.
bool readImageHeader(const uint8_t* data, size_t size, ImageHeader& out);

}  // namespace gx
