// Decoded pictures in memory: PNG and JPEG decoding to RGBA and PNG writing (screenshots, test
// pictures). The GL backend decodes with it; header-only sizes are ImageHeader's job.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/ImageHeader.h"

namespace gx {

// Straight (non-premultiplied) RGBA, 8 bits per channel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Decodes a PNG or JPEG held in memory. Damaged or unknown data, and a picture larger than `maxSide`
// a side or kMaxImagePixels, give an empty image (logged) before any pixel is allocated.
Image decodeImage(const std::vector<uint8_t>& data, int maxSide = kMaxImageSide);

// Encodes RGBA rows as PNG. Empty result on failure.
std::vector<uint8_t> encodePng(const Image& image);

// Writes the image as a PNG file at an absolute path; false on failure (logged).
bool writePng(const Image& image, const std::string& path);

}  // namespace gx
