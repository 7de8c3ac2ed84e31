// Helpers of the asset tests: the built tree's root, file reading, picture headers and the list
// of paths the game names (tools/assetgen/asset_paths.txt).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace assettest {

std::string resourcePath(const std::string& rel);
bool exists(const std::string& rel);
std::optional<std::string> readFile(const std::string& path);

struct PictureInfo {
    int width = 0, height = 0;
    bool alpha = false;  // PNG with an alpha channel (colour type 6)
};
// Reads the header of a PNG or JPEG picture; empty when the file is not a valid one.
std::optional<PictureInfo> pictureInfo(const std::string& rel);

std::vector<std::string> listedPaths();

// The armatures of every export on the list, by name: each movement's name, length in frames,
// frame rate and loop flag, plus the export file that defines it.
struct MovementInfo {
    std::string name;
    int frames = 0, fps = 0;
    bool loop = false;
};
struct ArmatureInfo {
    std::string file;
    std::vector<MovementInfo> movements;
};
std::map<std::string, ArmatureInfo> armatures();

// The piece tints as the game stores them, with the untinted (0, 0, 0) pieces last.
std::vector<std::string> burstNames();

}  // namespace assettest
