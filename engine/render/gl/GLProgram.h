// A linked GLSL program with the engine's fixed attribute locations (position 0, colour 1,
// texture coordinate 2, and for the default program the texture index 3) and its uniforms:
// u_mvp, and u_texture or u_texture0..7.
#pragma once

#include <memory>
#include <string>

#include "engine/render/gl/GLHeaders.h"

namespace gx::gl {

enum Attribute : GLuint { kAttribPosition = 0, kAttribColor = 1, kAttribTexCoord = 2, kAttribTexIndex = 3 };

// Texture units a multi-texture program (the default one) can sample in one draw call.
constexpr int kMaxBatchTextures = 8;

class GLProgram {
public:
    // Compiles and links; nullptr (and a log line with the driver's message) on any failure.
    static std::unique_ptr<GLProgram> createFromSource(const std::string& name,
                                                       const std::string& vertexSource,
                                                       const std::string& fragmentSource);
    // Reads both files through FileUtils; nullptr when either is missing or fails to build.
    static std::unique_ptr<GLProgram> createFromFiles(const std::string& name, const std::string& vertexFile,
                                                      const std::string& fragmentFile);
    // The default sprite program: resources/shaders/sprite.{vsh,fsh}, or a built-in copy.
    static std::unique_ptr<GLProgram> createDefault();

    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    const std::string& name() const { return m_name; }
    GLuint id() const { return m_id; }
    GLint mvpLocation() const { return m_mvp; }
    GLint textureLocation() const { return m_texture; }
    // How many textures one draw call of this program can sample: 1 for u_texture programs,
    // up to kMaxBatchTextures for programs with u_texture0..7 and a_texIndex.
    int textureSlots() const { return m_slots; }
    GLint slotLocation(int slot) const { return m_slotLocations[slot]; }

private:
    GLProgram(std::string name, GLuint id);

    std::string m_name;
    GLuint m_id = 0;
    GLint m_mvp = -1;
    GLint m_texture = -1;
    int m_slots = 1;
    GLint m_slotLocations[kMaxBatchTextures] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

}  // namespace gx::gl
