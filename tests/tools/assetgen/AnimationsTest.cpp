// Armature exports and particle files: every armature the game plays by name is defined with a
// "play" movement of a fitting length, in the export the game loads, and every file is complete.
#include "AssetFiles.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <array>
#include <set>

namespace assettest {
namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// The exports the loading screen loads before the map; the board's armatures live in these.
const std::set<std::string> kPreloaded = {"Effects/back/mossrun_20141015.xml",
                                          "Effects/endface_output/endface.xml",
                                          "Effects/boom1.xml",
                                          "Effects/boom2.xml",
                                          "Effects/linenew.xml",
                                          "Effects/line2new.xml",
                                          "Effects/balloon.xml",
                                          "Effects/stephint.xml",
                                          "Effects/dotbreak_output/dotbreak.xml",
                                          "Effects/hammer_output/hammer.xml",
                                          "Effects/scissor_output/scissor.xml",
                                          "Effects/magicstick_output/magicstick.xml"};

// What the game needs from one armature's "play" movement: where it is defined, how long it may
// last on screen and whether it repeats.
struct Expected {
    std::string name;
    std::string file;  // empty: any preloaded export
    double minSeconds, maxSeconds;
    int loop;               // 1 looped, 0 once, -1 either
    // Values below 1 stretch the movement: at 0.01 it lasts a hundred times as long as its frames
    // and rate say.
    double speedScale = 1;  // the speed the game plays it at
};

std::vector<Expected> expected() {
    std::vector<Expected> e = {
        {"loading", "Effects/loading_output/loading_20141023.xml", 0.3, 3, 1},
        {"xingxing", "Effects/xingxing2.xml", 0.1, 0.4, 0},  // the next star follows 0.7 s later
        {"export/greyblack", "", 0.2, 3, 1},
        {"qiqiubaozha", "", 0.1, 0.7, 0},
        {"xianfeixing", "", 0.1, 0.6, 0},
        {"xianfeixing45", "", 0.1, 0.6, 0},
        {"hongxiandonghua", "", 0.5, 2, 1, 0.01},  // the moves warning's pulse
        {"chuizi", "", 0.45, 1.15, 0},             // hits at 0.45 s, its node goes 0.7 s later
        {"jiandao", "", 0.1, 2, 1},
        {"daochu/magicstick", "", 0.2, 0.7, 0},
        {"daochu/nv_xiao", "", 0.5, 4, 1},
        {"daochu/nv_ku", "", 0.5, 4, 1},
    };
    // Burst names come from the shared helper, so a new burst is held to the same limits without a
    // change here.
    for (const auto& burst : burstNames()) e.push_back({burst, "", 0.1, 0.7, 0});
    // Either loop setting is accepted for these; just their length is checked.
    for (int n : {1, 2, 3, 4, 6, 9, 10, 11}) e.push_back({"Export/" + std::to_string(n), "", 0.3, 6, -1});
    return e;
}

TEST(Armatures, EveryArmatureTheGamePlaysIsDefinedWithPlay) {
    auto all = armatures();
    for (const auto& want : expected()) {
        auto it = all.find(want.name);
        // Fatal, because the iterator is dereferenced below; the armatures after the first missing
        // one are then not checked.
        ASSERT_NE(it, all.end()) << want.name << " is not defined by any export";
        if (want.file.empty()) {
            EXPECT_TRUE(kPreloaded.count(it->second.file))
                << want.name << " lives in " << it->second.file << ", which the loading screen does not load";
        } else {
            EXPECT_EQ(it->second.file, want.file) << want.name;
        }
        // Points into the map held in "all", which outlives it. If several movements are called
        // "play", the last one is taken.
        const MovementInfo* play = nullptr;
        for (const auto& m : it->second.movements)
            if (m.name == "play") play = &m;
        ASSERT_NE(play, nullptr) << want.name << " has no movement \"play\"";
        // Rules out a division by zero in the next step.
        ASSERT_GT(play->fps, 0) << want.name;
        // One frame at 60 fps with a speed scale of 0.01 lasts 1 / 60 / 0.01 = 1.67 s. The cast
        // keeps the division from being done in integers.
        double seconds = double(play->frames) / play->fps / want.speedScale;
        EXPECT_GE(seconds, want.minSeconds) << want.name;
        EXPECT_LE(seconds, want.maxSeconds) << want.name;
        if (want.loop >= 0) {
            EXPECT_EQ(play->loop, want.loop == 1) << want.name;
        }
    }
}

// Frames of one sprite sheet: name -> (x, y, w, h), and its texture's size.
struct Sheet {
    std::map<std::string, std::array<int, 4>> frames;
    std::string texture;
};

// Gives no value if the file does not parse or lacks the plist and dict elements. A sheet that
// parses but names no texture or frames is still returned, with those fields empty, and the
// caller's checks have to catch it.
std::optional<Sheet> readSheet(const std::string& rel) {
    XMLDocument doc;
    if (doc.LoadFile(resourcePath(rel).c_str()) != tinyxml2::XML_SUCCESS) return std::nullopt;
    const XMLElement* dict =
        doc.FirstChildElement("plist") ? doc.FirstChildElement("plist")->FirstChildElement("dict") : nullptr;
    if (!dict) return std::nullopt;
    Sheet s;
    // A plist dict is a flat run of siblings in which each key is followed by its value, so the
    // loop steps from key to key and takes the element after each one as its value.
    for (const XMLElement* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        const XMLElement* v = k->NextSiblingElement();
        if (!v || !k->GetText()) continue;
        std::string key = k->GetText();
        if (key == "texture" && v->GetText()) s.texture = v->GetText();
        if (key != "frames") continue;
        // Inside "frames" the keys are picture names, and each value is a dict of its own with the
        // rectangle.
        for (const XMLElement* fk = v->FirstChildElement("key"); fk; fk = fk->NextSiblingElement("key")) {
            const XMLElement* fd = fk->NextSiblingElement("dict");
            if (!fd || !fk->GetText()) continue;
            // A rectangle field that is absent stays 0, and one with no integer after it becomes
            // -1. A missing width or height therefore fails the caller's test for a positive size.
            std::array<int, 4> r{};
            for (const XMLElement* e = fd->FirstChildElement("key"); e; e = e->NextSiblingElement("key")) {
                const XMLElement* n = e->NextSiblingElement("integer");
                std::string name = e->GetText() ? e->GetText() : "";
                int value = n ? n->IntText() : -1;
                if (name == "x") r[0] = value;
                if (name == "y") r[1] = value;
                if (name == "w") r[2] = value;
                if (name == "h") r[3] = value;
            }
            // If a name occurs twice, the later rectangle replaces the earlier one.
            s.frames[fk->GetText()] = r;
        }
    }
    return s;
}

// Keeps the trailing slash, so a file name can be appended directly: "Effects/boom1.xml" gives
// "Effects/", and a path without a folder gives an empty string.
std::string folderOf(const std::string& rel) {
    auto slash = rel.rfind('/');
    return slash == std::string::npos ? "" : rel.substr(0, slash + 1);
}

TEST(Armatures, ExportsAreCompleteAndConsistent) {
    int exportsChecked = 0;
    for (const auto& path : listedPaths()) {
        // The length is tested first; for a shorter path the subtraction would wrap round and
        // compare would throw.
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".xml") != 0) continue;
        ++exportsChecked;
        // An export is a pair of files with one base name: the .xml holds the armatures and the
        // .plist the sprite sheet.
        std::string base = path.substr(0, path.size() - 4);
        auto sheet = readSheet(base + ".plist");
        ASSERT_TRUE(sheet.has_value()) << base << ".plist does not parse";
        // The sheet names its texture relative to its own folder, so the folder is put in front.
        auto texture = pictureInfo(folderOf(path) + sheet->texture);
        ASSERT_TRUE(texture.has_value()) << base << ": texture " << sheet->texture << " is missing";
        // x + w may equal the texture width: a frame at x 60 with width 4 just fits a texture 64
        // wide, and width 5 does not.
        for (const auto& [name, r] : sheet->frames)
            EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 && r[0] + r[2] <= texture->width &&
                        r[1] + r[3] <= texture->height)
                << base << ": frame " << name << " lies outside its texture";

        XMLDocument doc;
        ASSERT_EQ(doc.LoadFile(resourcePath(path).c_str()), tinyxml2::XML_SUCCESS) << path;
        const XMLElement* root = doc.FirstChildElement("animations");
        ASSERT_NE(root, nullptr) << path;
        for (const XMLElement* a = root->FirstChildElement("armature"); a;
             a = a->NextSiblingElement("armature")) {
            std::string armature = a->Attribute("name") ? a->Attribute("name") : "?";
            // Filled from all bones before any track is looked at, and new for each armature, so a
            // track cannot refer to a bone of a neighbouring armature.
            std::set<std::string> bones;
            for (const XMLElement* b = a->FirstChildElement("bone"); b; b = b->NextSiblingElement("bone")) {
                bones.insert(b->Attribute("name") ? b->Attribute("name") : "");
                EXPECT_TRUE(sheet->frames.count(b->Attribute("frame") ? b->Attribute("frame") : ""))
                    << armature << ": bone picture "
                    << (b->Attribute("frame") ? b->Attribute("frame") : "(none)") << " is not in the sheet";
            }
            for (const XMLElement* m = a->FirstChildElement("movement"); m;
                 m = m->NextSiblingElement("movement"))
                for (const XMLElement* t = m->FirstChildElement("track"); t;
                     t = t->NextSiblingElement("track")) {
                    EXPECT_TRUE(bones.count(t->Attribute("bone") ? t->Attribute("bone") : ""))
                        << armature << ": track of an unknown bone";
                    // Starts below 0 for every track, so the first key may sit on frame 0.
                    int last = -1;
                    for (const XMLElement* k = t->FirstChildElement("key"); k;
                         k = k->NextSiblingElement("key")) {
                        // A key without a frame number reads as -1, which can never exceed "last"
                        // and so fails the order check.
                        int f = k->IntAttribute("frame", -1);
                        // Strictly greater, so two keys on the same frame fail as well as keys
                        // that run backwards.
                        EXPECT_GT(f, last) << armature << ": keys out of order";
                        // A key exactly on the movement's final count is allowed: with
                        // frames="10", key 10 passes and 11 fails.
                        EXPECT_LE(f, m->IntAttribute("frames"))
                            << armature << ": key past the movement's end";
                        last = f;
                        // A key need not name a picture; when it does, the picture has to be in
                        // this export's sheet.
                        if (k->Attribute("frameName")) {
                            EXPECT_TRUE(sheet->frames.count(k->Attribute("frameName"))) << armature;
                        }
                    }
                }
        }
    }
    // The fixed count stops the test from passing with few or no exports found. Adding or removing
    // an export means changing it.
    EXPECT_EQ(exportsChecked, 14);
}

TEST(Particles, EveryParticleFileParsesAndHasItsTexture) {
    const char* files[] = {"Effects/particle.plist",       "Effects/particle1.plist",
                           "Effects/particle2.plist",      "Effects/particle_IceOrange.plist",
                           "Effects/particlepoison.plist", "Effects/poisondisappear.plist"};
    for (const char* f : files) {
        XMLDocument doc;
        ASSERT_EQ(doc.LoadFile(resourcePath(f).c_str()), tinyxml2::XML_SUCCESS) << f;
        const XMLElement* dict = doc.FirstChildElement("plist")
                                     ? doc.FirstChildElement("plist")->FirstChildElement("dict")
                                     : nullptr;
        ASSERT_NE(dict, nullptr) << f;
        std::string texture;
        // The same key and value walk as in readSheet, looking for the texture alone.
        for (const XMLElement* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
            const XMLElement* v = k->NextSiblingElement();
            if (k->GetText() && std::string(k->GetText()) == "texture" && v && v->GetText())
                texture = v->GetText();
        }
        // Fatal, because an empty name would turn the lookup below into a check of the folder
        // alone.
        ASSERT_FALSE(texture.empty()) << f << " names no texture";
        // The texture may be named relative to the particle file or by its path from the resource
        // root; either one is enough.
        EXPECT_TRUE(exists(folderOf(f) + texture) || exists(texture))
            << f << ": texture " << texture << " is missing";
    }
}

}  // namespace
}  // namespace assettest
