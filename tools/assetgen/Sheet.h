// The contact sheet of the generated tree (pictures and a frame of every armature).
// Written only on request: `assetgen --out DIR --sheet FILE.png`.
#pragma once

#include "Output.h"

#include <string>
#include <vector>

namespace assetgen {

// The pictures the sheet's previews draw at full size (nine-slices, a board, the map's foot).
std::vector<std::string> sheetPreviewSources();

bool writeSheet(const Output& out, const std::string& path);

}  // namespace assetgen
