// Fuzz target: picture header parsing and the whole-file check must never crash or report an
// impossible size, and what a PNG's decoder is handed is itself a whole picture of the same size.
// Built only in the fuzz build; ctest runs it for a bounded time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/render/ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::ImageHeader h;
    if (gx::readImageHeader(data, size, h) && (h.width <= 0 || h.height <= 0)) std::abort();
    gx::ImageHeader whole;
    if (gx::checkImage(data, size, whole).empty() && whole.format == gx::ImageFormat::Png) {
        bool damagedTransparency = false;
        const std::vector<uint8_t> png = gx::pngDecoderInput(data, size, damagedTransparency);
        gx::ImageHeader again;
        if (!gx::checkImage(png.data(), png.size(), again).empty() || again.width != whole.width ||
            again.height != whole.height) {
            std::abort();
        }
    }
    return 0;
}
