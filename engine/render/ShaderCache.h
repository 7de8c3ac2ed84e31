// Shader programs by name, built from asset files through the current renderer, so game code
// asks for "gray" without spelling its files. "gray" (gray.vsh / gray.fsh) is known from the start.
#pragma once

#include <map>
#include <string>

namespace gx {

class Renderer;
class ShaderProgram;

class ShaderCache {
public:
    static ShaderCache& getInstance();

    // Names (or renames) a program made from two resource files; built on first use.
    void addProgram(const std::string& name, const std::string& vertexFile, const std::string& fragmentFile);
    // The program of `name`, built through the Director's renderer on first use; nullptr
    // (logged once) for an unknown name or sources that are missing or do not build. Programs
    // built by an earlier renderer are rebuilt when the renderer changes.
    ShaderProgram* getProgram(const std::string& name);
    // Releases every built program (before the renderer that made them goes away).
    void releasePrograms();

private:
    ShaderCache();
    struct Entry {
        std::string vertexFile, fragmentFile;
        ShaderProgram* program = nullptr;
        Renderer* builtBy = nullptr;
        bool failed = false;
    };
    std::map<std::string, Entry> m_entries;
};

}  // namespace gx
