// Loading armature exports: the sheet through the sprite-frame cache, the data through the
// animation-data reader; armatures are shared, immutable, and outlive their removal from here.
#include "engine/fx/ArmatureDataManager.h"

#include "engine/base/Log.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"

namespace gx {
namespace {

// The size check must come first: with a shorter `s` the unsigned subtraction would wrap and
// `compare` would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

ArmatureDataManager& ArmatureDataManager::getInstance() {
    static ArmatureDataManager instance;
    return instance;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& base) {
    std::string b = base;
    // "fx/hero.xml" and "fx/hero.plist" both become "fx/hero", so either path loads the same pair.
    if (endsWith(b, ".xml")) b.resize(b.size() - 4);
    else if (endsWith(b, ".plist")) b.resize(b.size() - 6);
    return addArmatureFileInfo(b + ".plist", b + ".xml");
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& plist, const std::string& xml) {
    // Exports are keyed by the data path alone, so a repeat call with another sheet changes
    // nothing.
    if (m_files.count(xml)) return true;
    if (!SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist)) {
        log("armature: sprite sheet %s not loaded; its bones will show nothing", plist.c_str());
    }
    std::string text = FileUtils::getInstance().getStringFromFile(xml);
    if (text.empty()) {
        log("armature: animation data %s is missing or empty", xml.c_str());
        return false;
    }
    std::vector<ArmatureData> armatures;
    if (!parseArmatureFile(text, xml, armatures)) return false;
    // Registered only once parsing has succeeded, so a failed load can be tried again.
    LoadedFile& file = m_files[xml];
    file.sheet = plist;
    for (auto& a : armatures) {
        // A name an earlier export gave is this one's now: forgetting the earlier export later
        // must not take this armature with it.
        for (auto& [path, other] : m_files)
            if (path != xml) other.names.erase(a.name);
        file.names.insert(a.name);
        // Copied before the move below: the right side of the assignment is evaluated first, which
        // would leave `a.name` moved from when used as the key.
        std::string name = a.name;
        m_armatures[name] = std::make_shared<const ArmatureData>(std::move(a));
    }
    return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& xml) {
    auto it = m_files.find(xml);
    if (it == m_files.end()) return;
    // The names live in the entry, so they must be used before it is erased. The sheet's frames
    // stay in the sprite-frame cache.
    for (const auto& name : it->second.names) m_armatures.erase(name);
    m_files.erase(it);
}

bool ArmatureDataManager::isInUse(const LoadedFile& file) const {
    for (const std::string& name : file.names) {
        auto it = m_armatures.find(name);
        // The map itself holds one reference, so a count of 1 means unused and 2 or more means
        // someone else still shares the data.
        if (it != m_armatures.end() && it->second.use_count() > 1) return true;
    }
    return false;
}

int ArmatureDataManager::removeUnusedArmatureFileInfo() {
    std::set<std::string> sheets;
    int removed = 0;
    for (auto it = m_files.begin(); it != m_files.end();) {
        if (isInUse(it->second)) {
            ++it;
            continue;
        }
        for (const std::string& name : it->second.names) m_armatures.erase(name);
        sheets.insert(it->second.sheet);
        it = m_files.erase(it);
        ++removed;
    }
    // Sheets are dropped only after all exports are judged. If two exports share a sheet and one
    // survives, the sheet is struck from the set here and keeps its frames.
    for (const auto& [path, file] : m_files) sheets.erase(file.sheet);
    for (const std::string& sheet : sheets) SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheet);
    return removed;
}

void ArmatureDataManager::clear() {
    m_armatures.clear();
    m_files.clear();
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = m_armatures.find(name);
    // The full name wins; the part after the last slash is tried only when that fails.
    if (it != m_armatures.end()) return it->second;
    auto slash = name.find_last_of('/');
    if (slash != std::string::npos) {
        it = m_armatures.find(name.substr(slash + 1));
        if (it != m_armatures.end()) return it->second;
    }
    return nullptr;
}

}  // namespace gx
