// The built asset tree against the code: every asset path the game and engine sources name
// exists, every listed path exists, and pictures have the types and sizes the layouts assume.
#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>

namespace assettest {
namespace {

struct Reference {
    std::vector<std::string> files;      // must exist in the tree
    std::vector<std::string> armatures;  // must be defined by some export
    std::string problem;                 // non-empty: the literal cannot be checked
};

// Formatted paths and concatenation prefixes, with the values the code fills in; some expand
// to armature names rather than files.
struct Expansion {
    const char* literal;
    const char* pattern;  // printf pattern of one file or armature; %d takes the number
    int first, last;
    bool armature = false;
};
const Expansion kExpansions[] = {
    {"Images/tutorials/tutorials-%d.jpg", "Images/tutorials/tutorials-%d.jpg", 1, 9},
    {"Images/tutorials/tutorials-", "Images/tutorials/tutorials-%d.jpg", 1, 9},
    {"Images/uibg/postcard/postcard-%d.jpg", "Images/uibg/postcard/postcard-%d.jpg", 1, 21},
    {"Images/uibg/postcard/postcard-", "Images/uibg/postcard/postcard-%d.jpg", 1, 21},
    {"Images/uibg/bg_", "Images/uibg/bg_%d.jpg", 1, 24},
    {"Images/uibg/bg_%d.jpg", "Images/uibg/bg_%d.jpg", 1, 24},
    {"Images/uibg/star_", "Images/uibg/star_%d.png", 1, 3},
    {"Images/uibg/star_%d.png", "Images/uibg/star_%d.png", 1, 3},
    {"Images/grid/border_", "Images/grid/border_%d.png", 1, 17},
    {"Images/grid/border_%d.png", "Images/grid/border_%d.png", 1, 17},
    {"Images/highscore/top", "Images/highscore/top%d.png", 0, 3},
    {"Images/highscore/top%d.png", "Images/highscore/top%d.png", 0, 3},
    {"Images/highscore/point", "Images/highscore/point%d.png", 1, 3},
    {"Images/highscore/point%d.png", "Images/highscore/point%d.png", 1, 3},
    {"Images/dialog/frame", "Images/dialog/frame%d.png", 1, 2},
    {"Images/dialog/frame%d.png", "Images/dialog/frame%d.png", 1, 2},
    {"music/%02d.mp3", "music/%02d.mp3", 2, 11},
    {"music/18-star", "music/18-star%d.mp3", 1, 3},
    {"music/18-star%d.mp3", "music/18-star%d.mp3", 1, 3},
    {"Export/", "Export/%d", 1, 11, true},
    {"Export/%d", "Export/%d", 1, 11, true},
};

bool hasExtension(const std::string& s) {
    static const std::regex ext(R"(\.(png|jpg|mp3|plist|xml|TTF|ttf|vsh|fsh|txt)$)");
    return std::regex_search(s, ext);
}

// Classifies one asset literal found in the code.
Reference resolve(const std::string& literal, const std::map<std::string, ArmatureInfo>& known) {
    Reference r;
    for (const auto& e : kExpansions)
        if (literal == e.literal) {
            for (int n = e.first; n <= e.last; ++n) {
                char path[128];
                std::snprintf(path, sizeof path, e.pattern, n);
                (e.armature ? r.armatures : r.files).push_back(path);
            }
            return r;
        }
    if (literal == "daochu/#%02x%02x%02x") {
        r.armatures = burstNames();
        return r;
    }
    if (literal.find('%') != std::string::npos) {
        r.problem = "formatted path without an entry in the expansion table";
        return r;
    }
    if (literal.back() == '/') return r;  // a folder prefix ("Export/" itself is expanded above)
    if (hasExtension(literal)) {
        r.files.push_back(literal);
        return r;
    }
    if (exists(literal + ".plist") && exists(literal + ".xml")) {
        r.files = {literal + ".plist", literal + ".xml"};
        return r;
    }
    if (known.count(literal)) {
        r.armatures.push_back(literal);
        return r;
    }
    r.problem = "neither a file, an export base nor an armature name";
    return r;
}

// The source without its comments (string and character literals kept intact).
std::string withoutComments(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < s.size() && s[j] != c && s[j] != '\n') j += (s[j] == '\\') ? 2 : 1;
            out.append(s, i, std::min(j + 1, s.size()) - i);
            i = j;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 1;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> assetLiterals(const std::string& code) {
    const std::string source = withoutComments(code);
    static const std::regex literal(
        R"re("((?:Images|music|fonts|Effects|export|daochu|Export)/(?:[^"\\\n]|\\.)*)")re");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), literal); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1]);
    return found;
}

TEST(AssetReferences, ScannerExpandsFormatsAndFlagsUnknownOnes) {
    const std::string fixture = R"(
        auto a = "Images/gameball/red.png"; auto b = StringUtils::format("music/%02d.mp3", n);
        auto c = "Images/uibg/bg_" + std::to_string(k) + ".jpg"; auto d = "Images/new-%d.png";
        auto e = "Effects/"; auto f = "Images/dialog/\"odd\".png";
        // "Images/in-a-comment.png" is not opened; /* nor "Images/this.png" */ char q = '"';)";
    auto literals = assetLiterals(fixture);
    ASSERT_EQ(literals.size(), 6u);
    std::map<std::string, ArmatureInfo> none;
    EXPECT_EQ(resolve(literals[0], none).files, std::vector<std::string>{"Images/gameball/red.png"});
    auto music = resolve(literals[1], none).files;
    ASSERT_EQ(music.size(), 10u);
    EXPECT_EQ(music.front(), "music/02.mp3");
    EXPECT_EQ(music.back(), "music/11.mp3");
    EXPECT_EQ(resolve(literals[2], none).files.size(), 24u);
    EXPECT_FALSE(resolve(literals[3], none).problem.empty());
    EXPECT_TRUE(resolve(literals[4], none).files.empty());
    EXPECT_TRUE(resolve("export/unknown", none).problem.size() > 0);
    EXPECT_EQ(resolve("Export/%d", none).armatures.size(), 11u);
}

TEST(AssetTree, EveryAssetTheCodeNamesExists) {
    const auto known = armatures();
    int scanned = 0;
    for (const char* dir : {"Classes", "engine"}) {
        std::filesystem::path root = std::filesystem::path(GLIM_SOURCE_DIR) / dir;
        if (!std::filesystem::exists(root)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            auto text = readFile(entry.path().string());
            if (!text) continue;
            for (const auto& literal : assetLiterals(*text)) {
                ++scanned;
                Reference r = resolve(literal, known);
                EXPECT_TRUE(r.problem.empty()) << entry.path() << ": \"" << literal << "\": " << r.problem;
                for (const auto& f : r.files)
                    EXPECT_TRUE(exists(f)) << entry.path() << " opens missing " << f;
                for (const auto& a : r.armatures)
                    EXPECT_TRUE(known.count(a)) << entry.path() << " plays undefined " << a;
            }
        }
    }
    RecordProperty("literals", scanned);
}

TEST(AssetTree, EveryListedPathExists) {
    auto paths = listedPaths();
    ASSERT_GT(paths.size(), 250u) << "tools/assetgen/asset_paths.txt is missing or truncated";
    for (const auto& p : paths) EXPECT_TRUE(exists(p)) << p;
}

TEST(AssetTree, ShadersAreCopiedIntoTheTree) {
    bool written = std::filesystem::exists(std::string(GLIM_SOURCE_DIR) + "/resources/gray.vsh");
    if (!written && !exists("gray.vsh"))
        GTEST_SKIP() << "the gray shader sources are not in the repository yet";
    EXPECT_TRUE(exists("gray.vsh"));
    EXPECT_TRUE(exists("gray.fsh"));
}

TEST(AssetTree, PicturesAreRealPngWithAlphaAndRealJpeg) {
    for (const auto& p : listedPaths()) {
        bool png = p.size() > 4 && p.compare(p.size() - 4, 4, ".png") == 0;
        bool jpg = p.size() > 4 && p.compare(p.size() - 4, 4, ".jpg") == 0;
        if (!png && !jpg) continue;
        auto info = pictureInfo(p);
        ASSERT_TRUE(info.has_value()) << p << " is not a readable " << (png ? "PNG" : "JPEG");
        EXPECT_GT(info->width, 0) << p;
        if (png) {
            EXPECT_TRUE(info->alpha) << p << " has no alpha channel";
        }
    }
}

TEST(AssetTree, FontIsTrueTypeWithItsLicence) {
    auto ttf = readFile(resourcePath("fonts/HAMRFAT.TTF"));
    ASSERT_TRUE(ttf && ttf->size() > 10000);
    EXPECT_EQ(ttf->substr(0, 4), std::string("\x00\x01\x00\x00", 4));
    auto licence = readFile(resourcePath("fonts/HAMRFAT.LICENSE.txt"));
    ASSERT_TRUE(licence);
    EXPECT_NE(licence->find("SIL OPEN FONT LICENSE"), std::string::npos);
}

struct Size {
    const char* path;
    int w, h;
};

// The sizes the layouts are built on.
const Size kSizes[] = {
    // A piece is 40 wide (target icons stand w + 42 apart); a balloon shows at 0.8, a slope at 1.8.
    {"Images/gameball/pink2.png", 40, 40},
    {"Images/gameball/green.png", 40, 40},
    {"Images/gameball/yellow.png", 40, 40},
    {"Images/gameball/orange.png", 40, 40},
    {"Images/gameball/pink.png", 40, 40},
    {"Images/gameball/red.png", 40, 40},
    {"Images/gameball/blue.png", 40, 40},
    {"Images/gameball/purple.png", 40, 40},
    {"Images/gameball/grey.png", 40, 40},
    {"Images/gameball/bluepurple.png", 40, 40},
    {"Images/gameball/anchor.png", 40, 40},
    {"Images/gameball/duye.png", 40, 40},
    {"Images/gameball/black.png", 40, 40},
    {"Images/gameball/ball.png", 40, 40},
    {"Images/gameball/ice.png", 40, 40},
    {"Images/gameball/pink2gou.png", 40, 40},
    {"Images/gameball/anchor1.png", 40, 40},
    {"Images/gameball/ice1.png", 40, 40},
    {"Images/gameball/snow.png", 50, 50},
    {"Images/gameball/sanjiao.png", 42, 42},
    // Outside cells: content size 50 x 50 at 0.75; hole frames: 40 at 1.875 fill a 75-unit cell.
    {"Images/grid/outgrid.png", 50, 50},
    {"Images/grid/border_1.png", 40, 40},
    {"Images/grid/border_14.png", 40, 40},
    {"Images/grid/border_16.png", 40, 40},
    {"Images/grid/border_17.png", 40, 40},
    {"Images/grid/red.png", 72, 72},
    {"Images/grid/anchor.png", 72, 72},
    {"Images/grid/crack1.png", 72, 72},
    // Tool bar: buttons 102 wide put the centres at -198, -66, 66, 198; the items button fits beside.
    {"Images/tools/daoju-btn.png", 102, 102},
    {"Images/tools/daoju-btn-click.png", 102, 102},
    {"Images/tools/zhezhao.png", 102, 102},
    {"Images/tools/toolinfo-btn.png", 46, 46},
    // Nine-slice sources: the source rectangles the code cuts.
    {"Images/tools/grid-cover.png", 70, 70},
    {"Images/tools/toolinfo-bg.png", 136, 94},
    {"Images/dialog/startkuang.png", 56, 252},
    {"Images/dialog/startkuang2.png", 56, 492},
    {"Images/dialog/settingskuang.png", 56, 636},
    {"Images/dialog/jiesuankuang.png", 56, 612},
    {"Images/dialog/buydialog/buy-back.png", 56, 472},
    {"Images/dialog/buydialog/store-back.png", 136, 66},
    {"Images/uibg/postcard/postcardkuang.png", 56, 704},
    {"Images/uibg/postcard/postcardtop.png", 26, 90},
    {"Images/uibg/postcard/postcard_back.jpg", 64, 64},
    {"Images/slidemenu/BG.jpg", 36, 36},
    {"Images/highscore/topBG.png", 220, 210},
    // Map: 24 tiles of 512 x 1024 in two columns of twelve cover the 768 x 12032 map; level
    // buttons stand with their bottom 44 below the level point; markers fan out from (37, 48).
    {"Images/uibg/bg_1.jpg", 512, 1024},
    {"Images/uibg/bg_24.jpg", 512, 1024},
    {"Images/uibg/stage1.png", 76, 88},
    {"Images/uibg/stage2.png", 76, 88},
    {"Images/uibg/zuobiao.png", 74, 96},
    // The map's head bar: two boxes 12 apart between the corner buttons, each with its icon, its
    // count and a "+" side by side.
    {"Images/uibg/back.png", 188, 56},
    {"Images/uibg/plus.png", 36, 36},
    {"Images/gametop/menu-btn.png", 104, 96},
    // Full-screen pictures: boards are stretched from 614 x 1024; handbook pages cover 1136 x 768.
    {"Images/gamebg/blue.jpg", 614, 1024},
    {"Images/gamebg/rosered.jpg", 614, 1024},
    {"Images/tutorials/tutorials-1.jpg", 768, 1136},
    {"Images/tutorials/tutorials-9.jpg", 768, 1136},
    // The play screen's head bar ends above the link frame's top bar (135 below the window's top)
    // even when stretched by 1.3.
    {"Images/gametop/top-frame.png", 614, 104},
    {"Images/gametop/top-frame2.png", 614, 112},
    // Head bar: the fill is a fraction of the window's width, so the bar spans the design width;
    // the score stands on the frame's bottom edge, 86 + 122 below the top, clear of bar and stars.
    {"Images/gametop/progress-down.png", 614, 24},
    {"Images/gametop/progress-up.png", 614, 24},
    {"Images/gametop/score-frame.png", 170, 122},
    // Digit fonts: ten glyphs from '0'.
    {"fonts/number.png", 180, 24},
    {"fonts/itemnumberlist.png", 240, 30},
};

TEST(AssetTree, PicturesHaveTheSizesTheLayoutsAssume) {
    for (const auto& s : kSizes) {
        auto info = pictureInfo(s.path);
        ASSERT_TRUE(info.has_value()) << s.path;
        EXPECT_EQ(info->width, s.w) << s.path;
        EXPECT_EQ(info->height, s.h) << s.path;
    }
}

TEST(AssetTree, AllMapTilesAndPostcardsMatch) {
    for (int n = 1; n <= 24; ++n) {
        auto info = pictureInfo("Images/uibg/bg_" + std::to_string(n) + ".jpg");
        ASSERT_TRUE(info) << n;
        EXPECT_EQ(info->width * 10000 + info->height, 512 * 10000 + 1024) << "bg_" << n;
    }
    std::set<std::pair<int, int>> postcardSizes;
    for (int n = 1; n <= 21; ++n) {
        auto info = pictureInfo("Images/uibg/postcard/postcard-" + std::to_string(n) + ".jpg");
        ASSERT_TRUE(info) << n;
        postcardSizes.insert({info->width, info->height});
    }
    EXPECT_EQ(postcardSizes.size(), 1u) << "postcards share one size so the achievement cells line up";
}

}  // namespace
}  // namespace assettest
