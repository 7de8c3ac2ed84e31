// Armature exports as the generator builds them: sprite frames drawn with cairo, bones and
// key-framed movements, written as N.png + N.plist + N.xml in the engine's formats.
#pragma once

#include "Draw.h"

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Key {
    int frame = 0;
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
    std::string frameName;  // switches the bone's picture from this key on
};

struct Track {
    std::string bone;
    std::vector<Key> keys;
};

struct Bone {
    std::string name, frame;
    double x = 0, y = 0;
    int z = 0;
};

struct Movement {
    std::string name = "play";
    int frames = 24, fps = 24;
    bool loop = false;
    std::vector<Track> tracks;
};

struct Armature {
    std::string name;
    std::vector<Bone> bones;
    std::vector<Movement> movements;
};

struct FramePic {
    std::string name;
    int w = 0, h = 0;
    std::function<void(cairo_t*, double w, double h)> draw;
};

struct Export {
    std::string base;  // resource path without extension, e.g. "Effects/boom1"
    std::vector<FramePic> frames;
    std::vector<Armature> armatures;
};

// Every export the game loads, built once.
const std::vector<Export>& armatureExports();

// The pose of every bone at a frame of a movement, interpolated as the engine does.
struct Pose {
    const Bone* bone;
    Key key;  // absolute values at that frame
    std::string frame;
};
std::vector<Pose> poseAt(const Armature& a, const Movement& m, double frame);

// Draws an armature at a frame centred on (cx, cy); y of the armature points up.
void drawArmature(cairo_t* cr, const Export& e, const Armature& a, double frame, double cx, double cy,
                  double scale);

}  // namespace assetgen
