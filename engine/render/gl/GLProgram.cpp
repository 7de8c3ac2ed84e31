// Shader compilation and linking for the GL backend; build errors are logged with the driver's
// info log and end in nullptr so callers can fall back to the default program.
#include "engine/render/gl/GLProgram.h"

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace gx::gl {

namespace {

// Copies of resources/shaders/sprite.{vsh,fsh}, used when the files are missing.
const char* kBuiltinVertex = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute float a_texIndex;
uniform mat4 u_mvp;
varying vec4 v_color;
varying vec2 v_texCoord;
varying float v_texIndex;
void main() {
    v_color = a_color;
    v_texCoord = a_texCoord;
    v_texIndex = a_texIndex;
    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
}
)";

// The slot is chosen by an if chain because GLSL at this level does not let a fragment shader
// index samplers by a varying. The half-way limits absorb interpolation error: slot 3 may arrive
// as 2.9999 or 3.0001, and both fail the test against 2.5 and pass the one against 3.5, so
// u_texture3 is sampled.
const char* kBuiltinFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform sampler2D u_texture3;
uniform sampler2D u_texture4;
uniform sampler2D u_texture5;
uniform sampler2D u_texture6;
uniform sampler2D u_texture7;
varying vec4 v_color;
varying vec2 v_texCoord;
varying float v_texIndex;
void main() {
    vec4 texel;
    if (v_texIndex < 0.5) texel = texture2D(u_texture0, v_texCoord);
    else if (v_texIndex < 1.5) texel = texture2D(u_texture1, v_texCoord);
    else if (v_texIndex < 2.5) texel = texture2D(u_texture2, v_texCoord);
    else if (v_texIndex < 3.5) texel = texture2D(u_texture3, v_texCoord);
    else if (v_texIndex < 4.5) texel = texture2D(u_texture4, v_texCoord);
    else if (v_texIndex < 5.5) texel = texture2D(u_texture5, v_texCoord);
    else if (v_texIndex < 6.5) texel = texture2D(u_texture6, v_texCoord);
    else texel = texture2D(u_texture7, v_texCoord);
    gl_FragColor = texel * v_color;
}
)";

// Returns a shader object the caller must delete, or 0 after logging the driver's message; on
// failure the object is already deleted here.
GLuint compile(GLenum type, const std::string& source, const std::string& name) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The driver may report a log length of 0, so at least one zeroed byte is kept and the
        // message printed below is a valid, possibly empty, string.
        std::vector<char> info(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(info.size()), nullptr, info.data());
        log("shader %s: %s stage does not compile: %s", name.c_str(),
            type == GL_VERTEX_SHADER ? "vertex" : "fragment", info.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Takes over a program that is already linked, since uniform and attribute locations can only be
// queried after linking. A name the linker dropped or never saw gives -1. The lookups sort
// programs into two kinds: those with u_texture keep one slot, those with a_texIndex and numbered
// samplers get several.
GLProgram::GLProgram(std::string name, GLuint id) : m_name(std::move(name)), m_id(id) {
    m_mvp = glGetUniformLocation(id, "u_mvp");
    m_texture = glGetUniformLocation(id, "u_texture");
    // An attribute the shader declares but does not use is dropped by the linker and reports -1,
    // so such a program stays single-texture.
    if (m_texture < 0 && glGetAttribLocation(id, "a_texIndex") == static_cast<GLint>(kAttribTexIndex)) {
        GLint units = 0;
        glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
        int slots = 0;
        for (int i = 0; i < kMaxBatchTextures && i < units; ++i) {
            std::string uniform = "u_texture" + std::to_string(i);
            m_slotLocations[i] = glGetUniformLocation(id, uniform.c_str());
            // Stopping at the first gap keeps the usable slots contiguous from 0. With u_texture0
            // to u_texture2 active and u_texture3 absent, the loop ends at i = 3 and the program
            // gets 3 slots.
            if (m_slotLocations[i] < 0) break;
            slots = i + 1;
        }
        if (slots > 0) m_slots = slots;
    }
    // Lets slotLocation(0) serve single-texture programs as well. If the program samples nothing,
    // the value stays -1, which glUniform calls ignore.
    if (m_slots == 1 && m_slotLocations[0] < 0) m_slotLocations[0] = m_texture;
}

GLProgram::~GLProgram() {
    // The context that owns the program must still be current here.
    if (m_id) glDeleteProgram(m_id);
}

// Compiles the vertex stage, then the fragment stage, then links; each early return first deletes
// the GL objects made so far, so a failed build leaves nothing behind.
std::unique_ptr<GLProgram> GLProgram::createFromSource(const std::string& name,
                                                       const std::string& vertexSource,
                                                       const std::string& fragmentSource) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name);
    if (!vs) return nullptr;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute bindings take effect only at link time, so they must come before glLinkProgram.
    // Fixed numbers let one vertex layout feed every program; binding a name the shader lacks,
    // such as a_texIndex in a single-texture program, is harmless.
    glBindAttribLocation(program, kAttribPosition, "a_position");
    glBindAttribLocation(program, kAttribColor, "a_color");
    glBindAttribLocation(program, kAttribTexCoord, "a_texCoord");
    glBindAttribLocation(program, kAttribTexIndex, "a_texIndex");
    glLinkProgram(program);
    // While attached, the shaders are only marked for deletion; GL frees them together with the
    // program, on the failure path too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char info[1024] = {0};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        log("shader %s: does not link: %s", name.c_str(), info);
        glDeleteProgram(program);
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach, hence the plain new.
    return std::unique_ptr<GLProgram>(new GLProgram(name, program));
}

// An empty file counts as missing. The log names one file only: the vertex file if it is empty,
// even when the fragment file is empty too.
std::unique_ptr<GLProgram> GLProgram::createFromFiles(const std::string& name, const std::string& vertexFile,
                                                      const std::string& fragmentFile) {
    const FileUtils& files = FileUtils::getInstance();
    std::string vs = files.getStringFromFile(vertexFile);
    std::string fs = files.getStringFromFile(fragmentFile);
    if (vs.empty() || fs.empty()) {
        log("shader %s: missing source %s", name.c_str(),
            vs.empty() ? vertexFile.c_str() : fragmentFile.c_str());
        return nullptr;
    }
    return createFromSource(name, vs, fs);
}

// Only the vertex file is probed first, so having no shader files at all is not logged as an
// error. If the vertex file exists but the pair cannot be read or built, that is logged and the
// built-in copy is used.
std::unique_ptr<GLProgram> GLProgram::createDefault() {
    if (FileUtils::getInstance().isFileExist("shaders/sprite.vsh")) {
        if (auto program = createFromFiles("", "shaders/sprite.vsh", "shaders/sprite.fsh")) {
            return program;
        }
    }
    return createFromSource("", kBuiltinVertex, kBuiltinFragment);
}

}  // namespace gx::gl
