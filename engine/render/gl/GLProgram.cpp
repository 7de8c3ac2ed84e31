// Shader compilation and linking for the GL backend; build errors are logged with the driver's
// info log and end in nullptr so callers can fall back to the default program.
#include "engine/render/gl/GLProgram.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace gx::gl {

namespace {

const char* kBuiltinVertex = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    v_color = a_color;
    v_texCoord = a_texCoord;
    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
}
)";

const char* kBuiltinFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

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

GLProgram::GLProgram(std::string name, GLuint id) : m_name(std::move(name)), m_id(id) {
    m_mvp = glGetUniformLocation(id, "u_mvp");
    m_texture = glGetUniformLocation(id, "u_texture");
}

GLProgram::~GLProgram() {
    if (m_id) glDeleteProgram(m_id);
}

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
    glBindAttribLocation(program, kAttribPosition, "a_position");
    glBindAttribLocation(program, kAttribColor, "a_color");
    glBindAttribLocation(program, kAttribTexCoord, "a_texCoord");
    glLinkProgram(program);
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
    return std::unique_ptr<GLProgram>(new GLProgram(name, program));
}

std::unique_ptr<GLProgram> GLProgram::createFromFiles(const std::string& name,
                                                      const std::string& vertexFile,
                                                      const std::string& fragmentFile) {
    const FileUtils& files = FileUtils::getInstance();
    std::string vs = files.getStringFromFile(vertexFile);
    std::string fs = files.getStringFromFile(fragmentFile);
    if (vs.empty() || fs.empty()) {
        log("shader %s: missing source %s", name.c_str(), vs.empty() ? vertexFile.c_str() : fragmentFile.c_str());
        return nullptr;
    }
    return createFromSource(name, vs, fs);
}

std::unique_ptr<GLProgram> GLProgram::createDefault() {
    if (FileUtils::getInstance().isFileExist("shaders/sprite.vsh")) {
        if (auto program = createFromFiles("", "shaders/sprite.vsh", "shaders/sprite.fsh")) {
            return program;
        }
    }
    return createFromSource("", kBuiltinVertex, kBuiltinFragment);
}

}  // namespace gx::gl
