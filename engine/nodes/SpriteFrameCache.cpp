// Sprite-frame cache: sheets read through FileUtils, their texture through the texture cache
// (relative to the sheet first), frames retained by name.
#include "engine/nodes/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteSheet.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace gx {

// Keeps sprite frames by name in one process-wide table and remembers which names each sheet
// brought in. A sheet is read, parsed and given its texture before anything is registered, so a
// failed load leaves both maps unchanged. The table holds a reference to each frame, and lookups
// return the pointer without adding one, so a caller that needs a frame beyond its removal must
// retain it.
SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return instance;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return m_framesOfSheet.count(plist) != 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    std::string xml = FileUtils::getInstance().getStringFromFile(plist);
    if (xml.empty()) {
        log("sprite frames: cannot read %s", plist.c_str());
        return false;
    }
    SpriteSheet sheet;
    if (!parseSpriteSheet(xml, sheet)) {
        log("sprite frames: %s is not a sprite sheet", plist.c_str());
        return false;
    }
    size_t slash = plist.find_last_of('/');
    // The slash stays in the folder: "ui/menu.plist" gives "ui/". A path without a slash gives an
    // empty folder and goes straight to the resource path.
    std::string folder = slash == std::string::npos ? "" : plist.substr(0, slash + 1);
    Texture2D* texture = nullptr;
    if (!folder.empty() && FileUtils::getInstance().isFileExist(folder + sheet.texture)) {
        texture = Director::getInstance().getTextureCache()->addImage(folder + sheet.texture);
    }
    if (!texture) texture = Director::getInstance().getTextureCache()->addImage(sheet.texture);
    if (!texture) {
        log("sprite frames: %s names the missing texture %s", plist.c_str(), sheet.texture.c_str());
        return false;
    }
    // This entry marks the sheet as loaded, so it is created only once the texture is there; made
    // earlier, a failed load would count as done on the next call.
    std::set<std::string>& names = m_framesOfSheet[plist];
    for (const SpriteSheetFrame& entry : sheet.frames) {
        if (SpriteFrame* frame = SpriteFrame::create(texture, entry.rect)) {
            addSpriteFrame(frame, entry.name);
            names.insert(entry.name);
        }
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // The reference points into the map, so the stored pointer itself is updated; for a new name
    // it starts as null.
    SpriteFrame*& slot = m_frames[name];
    assignRetained(slot, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) {
        log("sprite frames: no frame named %s", name.c_str());
        return nullptr;
    }
    return it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) return;
    // The release comes first because erasing the entry discards the only pointer held here.
    it->second->release();
    m_frames.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto sheet = m_framesOfSheet.find(plist);
    if (sheet == m_framesOfSheet.end()) return;
    // Names already removed one by one are skipped by the callee. The sheet's entry must outlive
    // this loop, which reads its names.
    for (const std::string& name : sheet->second) removeSpriteFrameByName(name);
    m_framesOfSheet.erase(sheet);
}

void SpriteFrameCache::removeAllSpriteFrames() {
    for (auto& entry : m_frames) entry.second->release();
    m_frames.clear();
    // If the sheet names stayed, addSpriteFramesWithFile would take those sheets as loaded and not
    // bring their frames back.
    m_framesOfSheet.clear();
}

}  // namespace gx
