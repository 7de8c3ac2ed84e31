// A shader program as nodes name it: a name plus the vertex and fragment source files. Backend
// neutral, so nodes hold it headless; the GL backend compiles it on first use and caches by name.
#pragma once

#include <string>

namespace gx {

struct ShaderProgram {
    std::string name;          // cache key; "" = the renderer's default sprite program
    std::string vertexFile;    // resource paths, e.g. "gray.vsh"
    std::string fragmentFile;

    bool isDefault() const { return name.empty(); }
    bool operator==(const ShaderProgram& o) const { return name == o.name; }
};

// The program every sprite uses unless told otherwise.
inline ShaderProgram defaultShaderProgram() { return {}; }

// The grey program of the asset files "gray.vsh" / "gray.fsh".
inline ShaderProgram grayShaderProgram() { return {"gray", "gray.vsh", "gray.fsh"}; }

}  // namespace gx
