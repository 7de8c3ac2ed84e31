// Test pictures made in code (solid or four-coloured quadrants) and temporary folders for the
// files tests write.
#include "engine/render/TestPictures.h"

#include <stdlib.h>
#include <filesystem>

namespace gx::test {

Image solidImage(int width, int height, Rgba c) { return quadrantImage(width, height, c, c, c, c); }

Image quadrantImage(int width, int height, Rgba bl, Rgba br, Rgba tl, Rgba tr) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With odd sizes the middle row counts as bottom and the middle column as right: 5 x 5
            // gives rows 0-1 to the top and columns 2-4 to the right.
            bool top = y < height / 2;  // image rows run top to bottom
            bool right = x >= width / 2;
            const Rgba& c = top ? (right ? tr : tl) : (right ? br : bl);
            // Channels are ints cut to a byte, so callers must keep them within 0 to 255; 256
            // would become 0.
            for (int i = 0; i < 4; ++i) image.at(x, y)[i] = static_cast<uint8_t>(c[i]);
        }
    }
    return image;
}

std::string makeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glim-render-XXXXXX").string();
    // mkdtemp creates the folder and overwrites the X's in this buffer, so pattern must be a
    // writable string, not a literal.
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) + "/" : std::string("/tmp/");
}

std::string writeTestPng(const std::string& folder, const std::string& name, const Image& image) {
    std::string path = folder + name;
    // A name may hold subfolders, as in "Images/a.png"; they are made first because writing a file
    // does not create them.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    writePng(image, path);
    return path;
}

}  // namespace gx::test
