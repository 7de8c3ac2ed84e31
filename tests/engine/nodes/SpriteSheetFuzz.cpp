// Fuzzing the sprite-sheet reader and the picture decoder with arbitrary bytes: no crash, no
// hang, and any frame that comes out has a positive size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/SpriteSheet.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::setLogEnabled(false);
    gx::SpriteSheet sheet;
    if (gx::parseSpriteSheet(std::string(reinterpret_cast<const char*>(data), size), sheet)) {
        for (const auto& frame : sheet.frames) {
            if (frame.rect.size.width <= 0 || frame.rect.size.height <= 0) std::abort();
        }
    }
    gx::Image image = gx::decodeImage(std::vector<uint8_t>(data, data + size));
    if (!image.empty() && image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        std::abort();
    return 0;
}
