// Test pictures made in code (solid or four-coloured quadrants) and a temporary folder for the
// files a test writes; no GL needed.
#pragma once

#include <array>
#include <string>

#include "engine/render/Image.h"

namespace gx::test {

using Rgba = std::array<int, 4>;

// A solid picture, or one whose four quadrants have different colours (to see flips and turns).
Image solidImage(int width, int height, Rgba color);
Image quadrantImage(int width, int height, Rgba bottomLeft, Rgba bottomRight, Rgba topLeft, Rgba topRight);

// A fresh temporary folder (ending in '/') for pictures written by a test.
std::string makeTempFolder();

// Writes `image` as a PNG into `folder` under `name`; returns the full path.
std::string writeTestPng(const std::string& folder, const std::string& name, const Image& image);

}  // namespace gx::test
