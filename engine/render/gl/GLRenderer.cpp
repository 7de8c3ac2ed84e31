// OpenGL backend: texture creation (files decoded and premultiplied, pixels as given), programs
// from sources, and the frame's batching, clipping and read-back through GLBatcher.
#include "engine/render/gl/GLRenderer.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GLTexture.h"

namespace gx::gl {

GLRenderer::GLRenderer() = default;

// Runs before m_batcher is destroyed and needs the context current, as both free GL objects.
GLRenderer::~GLRenderer() {
    // Free the GL side of textures still alive; the base destructor detaches them.
    for (Texture2D* texture : liveTextures()) destroyTexture(*texture);
}

bool GLRenderer::init() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    // Until this is set the limit is 0, so init() has to run before textures are created from
    // files.
    m_maxTextureSide = side;
    return m_batcher.init();
}

void GLRenderer::beginFrame(const Color4F& clearColor) {
    m_batcher.begin(m_view);
    m_batcher.clear(clearColor);
}

void GLRenderer::endFrame() {
    // end() must come first: it flushes the last pending batch, which still adds to the counters
    // copied below.
    m_batcher.end();
    m_lastDrawCalls = m_batcher.drawCalls();
    m_lastTriangles = m_batcher.triangles();
}

void GLRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                               const uint16_t* indices, size_t indexCount, ShaderProgram* program,
                               BlendFunc blend) {
    GLuint id = 0;
    if (texture) {
        if (texture->getRenderer() != this) return;  // made by another backend: nothing to bind
        id = static_cast<GLuint>(texture->getHandle());
    }
    GLProgram* glProgram = nullptr;
    // A null program, or one of another backend's type, leaves glProgram null, and the batcher
    // then draws with its default program.
    if (auto* own = dynamic_cast<GLShaderProgram*>(program)) glProgram = own->program();
    m_batcher.draw(id, glProgram, blend, vertices, vertexCount, indices, indexCount);
}

void GLRenderer::pushScissor(const Rect& designRect) { m_batcher.pushClip(designRect); }

void GLRenderer::popScissor() { m_batcher.popClip(); }

Texture2D* GLRenderer::createTextureFromFile(const std::vector<uint8_t>& bytes, const std::string& path) {
    Image image = decodeImage(bytes, m_maxTextureSide);
    if (image.empty()) {
        log("renderer: %s is not a readable PNG or JPEG", path.c_str());
        return nullptr;
    }
    // Scales each colour by its alpha, with 127 added to round to nearest: colour 200 at alpha 128
    // gives (25600 + 127) / 255 = 100. Alpha 255 leaves the colour unchanged and alpha 0 makes it
    // 0.
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const unsigned a = image.pixels[i + 3];
        for (size_t c = 0; c < 3; ++c)
            image.pixels[i + c] = static_cast<uint8_t>((image.pixels[i + c] * a + 127) / 255);
    }
    GLuint id = uploadTexture(image);
    if (!id) return nullptr;
    auto* texture = new Texture2D(image.width, image.height, id, true);
    texture->setPath(path);
    adoptTexture(texture);
    return texture;
}

// The pixels are uploaded untouched; premultipliedAlpha is only passed on to the texture, so it
// must describe the data truthfully.
Texture2D* GLRenderer::createTexture(const TextureData& data) {
    if (data.width <= 0 || data.height <= 0 || !data.pixels) return nullptr;
    GLuint id = uploadTexture(data.pixels, data.width, data.height);
    if (!id) return nullptr;
    auto* texture = new Texture2D(data.width, data.height, id, data.premultipliedAlpha);
    adoptTexture(texture);
    return texture;
}

void GLRenderer::destroyTexture(Texture2D& texture) {
    deleteTexture(static_cast<GLuint>(texture.getHandle()));
    // Clearing the handle makes a second call harmless, since deleteTexture skips 0.
    texture.setHandle(0);
}

ShaderProgram* GLRenderer::createProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    auto program = GLProgram::createFromSource("program", vertexSource, fragmentSource);
    if (!program) return nullptr;
    // The returned object owns the GL program, so deleting it needs the context current.
    return new GLShaderProgram(std::move(program));
}

Image GLRenderer::readFrame() {
    // Frame sizes are rounded, not truncated, so 719.9 reads 720 rows instead of losing one.
    int w = static_cast<int>(std::lround(m_view.frameSize.width));
    int h = static_cast<int>(std::lround(m_view.frameSize.height));
    return m_batcher.readPixels(0, 0, w, h);
}

}  // namespace gx::gl
