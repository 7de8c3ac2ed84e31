// The contact sheet of the generated tree (pictures and a frame of every armature).
// Written only on request: `assetgen --out DIR --sheet FILE.png`.
#pragma once

#include "Output.h"

#include <string>

namespace assetgen {

bool writeSheet(const Output& out, const std::string& path);

}  // namespace assetgen
