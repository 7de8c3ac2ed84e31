// Armature animation data as exported (engine/FORMATS.md): bones with their set-up pose and
// sprite frame, movements of key frames per bone, and the pose of a bone at any frame.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace gx {

// What one bone shows at one moment. Rotation in clockwise degrees, opacity 0-255.
struct BonePose {
    Vec2 position;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    float opacity = 255;
    std::string frameName;
};

struct BoneData {
    std::string name;
    int z = 0;
    BonePose setup;
};

struct KeyFrame {
    float frame = 0;
    BonePose pose;               // every value resolved (missing ones carry over from the key before)
    bool switchesFrame = false;  // the key names a picture of its own
};

struct TrackData {
    size_t bone = 0;             // index into ArmatureData::bones
    std::vector<KeyFrame> keys;  // sorted by frame
};

struct MovementData {
    std::string name;
    float frames = 0;
    float fps = 24;
    bool loop = false;  // how the movement plays when the caller asks for the exported looping
    std::vector<TrackData> tracks;

    float durationSeconds() const { return fps > 0 ? frames / fps : 0; }
    // The track of a bone, or nullptr when the bone keeps its set-up pose.
    const TrackData* trackFor(size_t bone) const;
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones;  // in file order; drawn by z, then file order
    std::vector<MovementData> movements;

    const MovementData* movement(const std::string& name) const;
    // Bone `bone`'s pose at `frame` of `movement` (nullptr: the set-up pose). Values between keys
    // are interpolated linearly; before the first key and after the last, the nearest key holds.
    BonePose poseAt(size_t bone, const MovementData* movement, float frame) const;
};

// Reads an animation-data file. Bad parts (a bone without a name, a track of an unknown bone, a
// movement without a name) are skipped and logged. False (logged) when the text is not such a
// file at all. `source` names the file in log lines.
bool parseArmatureFile(const std::string& xml, const std::string& source, std::vector<ArmatureData>& out);

}  // namespace gx
