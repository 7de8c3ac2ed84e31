// Fuzz target: picture header parsing must never crash or report an impossible size.
// Built only in the fuzz build; ctest runs it for a bounded time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/render/ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::ImageHeader h;
    if (gx::readImageHeader(data, size, h) && (h.width <= 0 || h.height <= 0)) std::abort();
    return 0;
}
