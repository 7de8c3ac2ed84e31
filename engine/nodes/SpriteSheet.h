// The sprite-sheet description (a property list naming one texture and its frame rectangles),
// read with tinyxml2. Parsing only; the sprite-frame cache turns entries into frames.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace gx {

struct SpriteSheetFrame {
    std::string name;
    Rect rect;  // texture pixels, origin top-left
};

struct SpriteSheet {
    std::string texture;  // as written in the file (relative to the sheet's folder)
    std::vector<SpriteSheetFrame> frames;
};

// False (logged) when the text is not a sheet: bad XML, no texture name. Frames with a missing
// or non-positive size are skipped with a log line; the others are kept.
bool parseSpriteSheet(const std::string& xml, SpriteSheet& out);

}  // namespace gx
