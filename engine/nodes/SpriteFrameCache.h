// The sprite-frame cache: sprite sheets loaded from their property lists (engine/FORMATS.md),
// frames found by name ("loading_ring.png") for sprites and armatures.
#pragma once

#include <map>
#include <set>
#include <string>

namespace gx {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Loads every frame of a sheet; its texture path is taken relative to the sheet's folder,
    // then as a resource path. Loading the same sheet twice does nothing. False (logged) when the
    // sheet or its texture cannot be read; frames already known stay.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // A frame registered under `name` replaces an earlier one of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr (logged) for an unknown name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    // Releases everything (tests; shutdown).
    void removeAllSpriteFrames();

private:
    SpriteFrameCache() = default;
    // Lets the frames go when the process ends. The Director (and its texture cache) is never
    // destroyed, so the textures the frames hold are still there to be released.
    ~SpriteFrameCache() { removeAllSpriteFrames(); }

    std::map<std::string, SpriteFrame*> m_frames;
    std::map<std::string, std::set<std::string>> m_framesOfSheet;
};

}  // namespace gx
