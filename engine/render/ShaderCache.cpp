// Named shader programs, built lazily from their files through the current renderer and rebuilt
// when the renderer changes; a failed build is remembered so it is not retried every frame.
#include "engine/render/ShaderCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace gx {

// Maps a program name to its two source files and, once asked for, to the program the Director's
// current renderer makes of them. An entry starts as file names alone; the first lookup reads and
// builds, and later lookups repeat the stored outcome, good or failed, while the same renderer is
// current. The cache keeps the creation reference, so callers borrow the pointer and must retain
// it to hold it longer.
ShaderCache& ShaderCache::getInstance() {
    static ShaderCache instance;
    return instance;
}

ShaderCache::ShaderCache() { addProgram("gray", "gray.vsh", "gray.fsh"); }

void ShaderCache::addProgram(const std::string& name, const std::string& vertexFile,
                             const std::string& fragmentFile) {
    if (name.empty()) return;
    Entry& entry = m_entries[name];
    // Must come before the assignment, which overwrites the pointer and would leak the reference.
    // The fresh entry also forgets an earlier failure.
    releaseAndNull(entry.program);
    entry = Entry{vertexFile, fragmentFile};
}

ShaderProgram* ShaderCache::getProgram(const std::string& name) {
    auto it = m_entries.find(name);
    if (it == m_entries.end()) {
        log("shaders: no program named %s", name.c_str());
        return nullptr;
    }
    Entry& entry = it->second;
    Renderer* renderer = &Director::getInstance().getRenderer();
    if (entry.program && entry.builtBy == renderer) return entry.program;
    if (entry.failed && entry.builtBy == renderer) return nullptr;
    releaseAndNull(entry.program);
    // Set before the build, so a failure is tied to this renderer too and a different one gets a
    // new try.
    entry.builtBy = renderer;
    const FileUtils& files = FileUtils::getInstance();
    std::string vs = files.getStringFromFile(entry.vertexFile);
    std::string fs = files.getStringFromFile(entry.fragmentFile);
    entry.program = vs.empty() || fs.empty() ? nullptr : renderer->createProgram(vs, fs);
    entry.failed = entry.program == nullptr;
    if (entry.failed) {
        log("shaders: program %s (%s, %s) cannot be built", name.c_str(), entry.vertexFile.c_str(),
            entry.fragmentFile.c_str());
    } else {
        entry.program->setName(name);
    }
    return entry.program;
}

// The file names stay, so the next lookup builds again, even for programs that had failed.
void ShaderCache::releasePrograms() {
    for (auto& [name, entry] : m_entries) {
        releaseAndNull(entry.program);
        entry.builtBy = nullptr;
        entry.failed = false;
    }
}

}  // namespace gx
