// Animation-data reader (tinyxml2) and key-frame interpolation for armature bones.
// Attributes a key leaves out carry over from the key before, or from the bone's set-up pose.
#include "engine/fx/ArmatureData.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace gx {
namespace {

// Turns animation XML into bones, movements and key tracks, and computes a bone's pose at a given
// frame from them. parseArmatureFile reads an armature's bones before its movements, because
// readMovement resolves track names against that list and starts from the bone's set-up pose.
// Faulty entries are logged and skipped while the rest is kept; only unreadable XML or a missing
// root fails the whole file. poseAt relies on what reading guarantees: a stored track has at least
// one key, and its keys are in frame order.
constexpr float kMaxFrames = 1e6f;  // a damaged file must not make a movement of absurd length

float attr(const tinyxml2::XMLElement* e, const char* name, float fallback) {
    float v = fallback;
    // Infinity and NaN are refused even when they parse, since a NaN would break the ordering the
    // key sort needs.
    if (e->QueryFloatAttribute(name, &v) != tinyxml2::XML_SUCCESS || !std::isfinite(v)) return fallback;
    return v;
}

BonePose readPose(const tinyxml2::XMLElement* e, const BonePose& base, const char* frameAttr) {
    BonePose p = base;
    p.position = {attr(e, "x", base.position.x), attr(e, "y", base.position.y)};
    p.rotation = attr(e, "rotation", base.rotation);
    p.scaleX = attr(e, "scaleX", base.scaleX);
    p.scaleY = attr(e, "scaleY", base.scaleY);
    p.opacity = std::clamp(attr(e, "opacity", base.opacity), 0.0f, 255.0f);
    // The attribute name is a parameter because "frame" means the picture on a bone but the time
    // on a key. An attribute that is present but empty still replaces the inherited name.
    if (const char* f = e->Attribute(frameAttr)) p.frameName = f;
    return p;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

void readMovement(const tinyxml2::XMLElement* m, ArmatureData& armature, const std::string& source) {
    const char* name = m->Attribute("name");
    if (!name || !*name) {
        log("armature: %s: a movement of %s has no name; skipped", source.c_str(), armature.name.c_str());
        return;
    }
    MovementData movement;
    movement.name = name;
    movement.frames = std::clamp(attr(m, "frames", 0), 0.0f, kMaxFrames);
    movement.fps = attr(m, "fps", 24);
    // Playback advances by dt times fps, so zero would freeze it and a negative rate would run it
    // backwards. A missing attribute has already become 24 without a log line.
    if (!(movement.fps > 0)) {
        log("armature: %s: movement %s has fps %g; 24 used", source.c_str(), name,
            static_cast<double>(movement.fps));
        movement.fps = 24;
    }
    movement.loop = m->IntAttribute("loop", 0) != 0;

    for (const auto* t = m->FirstChildElement("track"); t; t = t->NextSiblingElement("track")) {
        const char* boneName = t->Attribute("bone");
        auto bone = std::find_if(armature.bones.begin(), armature.bones.end(),
                                 [&](const BoneData& b) { return boneName && b.name == boneName; });
        if (bone == armature.bones.end()) {
            log("armature: %s: movement %s animates unknown bone %s; skipped", source.c_str(), name,
                boneName ? boneName : "(none)");
            continue;
        }
        TrackData track;
        // Tracks refer to bones by index from here on, so the bone list must not be reordered
        // afterwards.
        track.bone = static_cast<size_t>(bone - armature.bones.begin());
        std::vector<const tinyxml2::XMLElement*> keys;
        for (const auto* k = t->FirstChildElement("key"); k; k = k->NextSiblingElement("key"))
            keys.push_back(k);
        // Sorting comes before the carry-over, so each key inherits from its predecessor in time,
        // not in the file. Keys on the same frame keep their file order, and clamping the frames
        // later cannot reverse the sequence.
        std::stable_sort(keys.begin(), keys.end(),
                         [](auto* a, auto* b) { return attr(a, "frame", 0) < attr(b, "frame", 0); });
        // If the set-up has x 5, the first key sets x 20 and the second only a rotation, the
        // second key keeps x 20.
        BonePose previous = bone->setup;
        for (const auto* k : keys) {
            KeyFrame key;
            key.frame = std::clamp(attr(k, "frame", 0), 0.0f, kMaxFrames);
            key.pose = readPose(k, previous, "frameName");
            // Recorded separately because the pose's picture name is filled by inheritance even
            // when the key names none.
            key.switchesFrame = k->Attribute("frameName") != nullptr;
            previous = key.pose;
            track.keys.push_back(std::move(key));
        }
        // poseAt calls front() and back(), which need a key. A bone whose track is dropped here
        // shows its set-up pose.
        if (!track.keys.empty()) movement.tracks.push_back(std::move(track));
    }
    armature.movements.push_back(std::move(movement));
}

}  // namespace

// If a bone has several tracks in one movement, the first one is used.
const TrackData* MovementData::trackFor(size_t bone) const {
    for (const auto& t : tracks) {
        if (t.bone == bone) return &t;
    }
    return nullptr;
}

// The result points into the movements vector, so it is valid only while that vector is neither
// changed nor destroyed.
const MovementData* ArmatureData::movement(const std::string& name) const {
    for (const auto& m : movements) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

BonePose ArmatureData::poseAt(size_t bone, const MovementData* movement, float frame) const {
    if (bone >= bones.size()) return {};
    const TrackData* track = movement ? movement->trackFor(bone) : nullptr;
    if (!track) return bones[bone].setup;
    const auto& keys = track->keys;
    // The picture comes from the last key at or before the frame that names one.
    std::string frameName = bones[bone].setup.frameName;
    // Pictures switch in steps instead of blending: with keys naming A at 0 and B at 10, frame 9.9
    // still shows A. Before the first key the set-up picture applies.
    for (const auto& k : keys) {
        if (k.frame > frame) break;
        if (k.switchesFrame) frameName = k.pose.frameName;
    }
    BonePose pose;
    if (frame <= keys.front().frame) {
        pose = keys.front().pose;
    } else if (frame >= keys.back().frame) {
        pose = keys.back().pose;
    } else {
        // The branches above leave only frames strictly between the first and last key, so both
        // the key found and the one before it exist. For keys at 10 and 20 with x 100 and 200,
        // frame 15 gives t 0.5 and x 150.
        auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                     [](float f, const KeyFrame& k) { return f < k.frame; });
        const KeyFrame& b = *next;
        const KeyFrame& a = *(next - 1);
        float t = b.frame > a.frame ? (frame - a.frame) / (b.frame - a.frame) : 1.0f;
        pose.position = {lerp(a.pose.position.x, b.pose.position.x, t),
                         lerp(a.pose.position.y, b.pose.position.y, t)};
        // Angles blend as plain numbers, so going from 0 to 720 makes two full turns.
        pose.rotation = lerp(a.pose.rotation, b.pose.rotation, t);
        pose.scaleX = lerp(a.pose.scaleX, b.pose.scaleX, t);
        pose.scaleY = lerp(a.pose.scaleY, b.pose.scaleY, t);
        pose.opacity = lerp(a.pose.opacity, b.pose.opacity, t);
    }
    // Assigned last because the outer branches copy a whole key pose, including a picture that may
    // not be due yet.
    pose.frameName = frameName;
    return pose;
}

bool parseArmatureFile(const std::string& xml, const std::string& source, std::vector<ArmatureData>& out) {
    // Clearing first means a failed parse leaves no armatures from an earlier call.
    out.clear();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        log("armature: %s is not valid XML: %s", source.c_str(), doc.ErrorStr());
        return false;
    }
    const auto* root = doc.FirstChildElement("animations");
    if (!root) {
        log("armature: %s has no <animations> root", source.c_str());
        return false;
    }
    for (const auto* a = root->FirstChildElement("armature"); a; a = a->NextSiblingElement("armature")) {
        const char* name = a->Attribute("name");
        if (!name || !*name) {
            log("armature: %s: an armature has no name; skipped", source.c_str());
            continue;
        }
        ArmatureData armature;
        armature.name = name;
        for (const auto* b = a->FirstChildElement("bone"); b; b = b->NextSiblingElement("bone")) {
            const char* boneName = b->Attribute("name");
            // Tracks find their bone by name, so names must be unique within an armature; the
            // first bone keeps the name.
            bool duplicate = boneName && std::any_of(armature.bones.begin(), armature.bones.end(),
                                                     [&](const BoneData& d) { return d.name == boneName; });
            if (!boneName || !*boneName || duplicate) {
                log("armature: %s: armature %s has a bone without a name of its own; skipped", source.c_str(),
                    name);
                continue;
            }
            BoneData bone;
            bone.name = boneName;
            bone.z = b->IntAttribute("z", 0);
            bone.setup = readPose(b, BonePose{}, "frame");
            armature.bones.push_back(std::move(bone));
        }
        for (const auto* m = a->FirstChildElement("movement"); m; m = m->NextSiblingElement("movement")) {
            readMovement(m, armature, source);
        }
        out.push_back(std::move(armature));
    }
    return true;
}

}  // namespace gx
