// Helpers of the asset tests: file access under the built resources folder and header parsing
// of PNG (signature, IHDR) and JPEG (start-of-frame marker) pictures.
#include "AssetFiles.h"

#include <tinyxml2.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace assettest {

// Turns names relative to the built resources folder into full paths, reads files whole and boils
// their contents down to small values the tests can compare. Picture sizes come straight from the
// header bytes, without decoding an image. The path list drives the armature table: armatures()
// walks listedPaths(), loads the .xml entries and keeps what they define by name. Nothing is
// cached, so each call reads the disk again.
std::string resourcePath(const std::string& rel) { return std::string(GLIM_RESOURCE_DIR) + "/" + rel; }

bool exists(const std::string& rel) { return std::filesystem::is_regular_file(resourcePath(rel)); }

// Takes a full path, unlike exists() and pictureInfo(), which prepend the resources folder
// themselves. An empty file gives an empty string, not nullopt.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The uint8_t casts keep bytes from 0x80 up from sign-extending over the higher ones. The caller
// must ensure that at + 3 is in range.
static uint32_t be32(const std::string& d, size_t at) {
    return (uint32_t(uint8_t(d[at])) << 24) | (uint32_t(uint8_t(d[at + 1])) << 16) |
           (uint32_t(uint8_t(d[at + 2])) << 8) | uint32_t(uint8_t(d[at + 3]));
}

static int be16(const std::string& d, size_t at) { return (uint8_t(d[at]) << 8) | uint8_t(d[at + 1]); }

std::optional<PictureInfo> pictureInfo(const std::string& rel) {
    auto data = readFile(resourcePath(rel));
    if (!data) return std::nullopt;
    const std::string& d = *data;
    static const char png[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // The signature takes 8 bytes and the IHDR chunk 25, hence 33. Its data starts at 16: width,
    // height at 20, bit depth at 24, colour type at 25.
    if (d.size() > 33 && d.compare(0, 8, std::string(png, 8)) == 0 && d.compare(12, 4, "IHDR") == 0)
        return PictureInfo{int(be32(d, 16)), int(be32(d, 20)), uint8_t(d[25]) == 6};
    if (d.size() > 4 && uint8_t(d[0]) == 0xFF && uint8_t(d[1]) == 0xD8) {
        size_t at = 2;
        while (at + 9 < d.size()) {
            if (uint8_t(d[at]) != 0xFF) return std::nullopt;
            int marker = uint8_t(d[at + 1]);
            int length = be16(d, at + 2);
            // C4, C8 and CC lie inside the range but do not start a frame.
            bool startOfFrame =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (startOfFrame) return PictureInfo{be16(d, at + 7), be16(d, at + 5), false};
            // The length counts its own two bytes but not the marker's: a segment at 2 with length
            // 16 is followed by one at 20.
            at += 2 + size_t(length);
        }
    }
    return std::nullopt;
}

std::vector<std::string> listedPaths() {
    std::vector<std::string> paths;
    std::ifstream in(std::string(GLIM_SOURCE_DIR) + "/tools/assetgen/asset_paths.txt");
    std::string line;
    while (std::getline(in, line)) {
        auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        if (!line.empty()) paths.push_back(line);
    }
    return paths;
}

std::map<std::string, ArmatureInfo> armatures() {
    std::map<std::string, ArmatureInfo> all;
    for (const auto& path : listedPaths()) {
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".xml") != 0) continue;
        tinyxml2::XMLDocument doc;
        if (doc.LoadFile(resourcePath(path).c_str()) != tinyxml2::XML_SUCCESS) continue;
        const auto* root = doc.FirstChildElement("animations");
        if (!root) continue;
        for (const auto* a = root->FirstChildElement("armature"); a; a = a->NextSiblingElement("armature")) {
            ArmatureInfo info{path, {}};
            for (const auto* m = a->FirstChildElement("movement"); m; m = m->NextSiblingElement("movement"))
                info.movements.push_back({m->Attribute("name") ? m->Attribute("name") : "",
                                          m->IntAttribute("frames"), m->IntAttribute("fps"),
                                          m->IntAttribute("loop") == 1});
            // A name defined twice keeps the definition read last.
            all[a->Attribute("name") ? a->Attribute("name") : ""] = info;
        }
    }
    return all;
}

std::vector<std::string> burstNames() {
    const int tints[][3] = {{252, 236, 233}, {151, 245, 109}, {248, 227, 72}, {253, 139, 33},
                            {244, 151, 211}, {239, 90, 105},  {98, 134, 175}, {133, 196, 216},
                            {162, 167, 175}, {173, 125, 250}, {0, 0, 0}};
    std::vector<std::string> names;
    for (const auto& t : tints) {
        char s[32];
        // The first tint, 252, 236, 233, becomes "daochu/#fcece9".
        std::snprintf(s, sizeof s, "daochu/#%02x%02x%02x", t[0], t[1], t[2]);
        names.push_back(s);
    }
    return names;
}

}  // namespace assettest
