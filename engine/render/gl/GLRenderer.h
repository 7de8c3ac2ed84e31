// The OpenGL renderer backend: batches what nodes submit (GLBatcher), makes textures from PNG
// and JPEG files or pixels, builds shader programs, clips, and reads frames back for PNGs.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GLBatcher.h"

namespace gx::gl {

// A program this backend built.
class GLShaderProgram : public ShaderProgram {
public:
    explicit GLShaderProgram(std::unique_ptr<GLProgram> program) : m_program(std::move(program)) {}
    GLProgram* program() const { return m_program.get(); }

private:
    std::unique_ptr<GLProgram> m_program;
};

// Contract: needs a current GL context from construction to destruction; init() must succeed
// before the first frame. Textures from files are decoded to RGBA and premultiplied (clean
// edges when scaled); textures from pixels keep the alpha mode they are given.
class GLRenderer : public Renderer {
public:
    GLRenderer();
    ~GLRenderer() override;
    const char* getName() const override { return "opengl"; }

    bool init();

    void beginFrame(const Color4F& clearColor) override;
    void endFrame() override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount, ShaderProgram* program,
                       BlendFunc blend) override;
    void pushScissor(const Rect& designRect) override;
    void popScissor() override;
    Texture2D* createTextureFromFile(const std::vector<uint8_t>& bytes, const std::string& path) override;
    Texture2D* createTexture(const TextureData& data) override;
    void destroyTexture(Texture2D& texture) override;
    ShaderProgram* createProgram(const std::string& vertexSource, const std::string& fragmentSource) override;

    // The whole window (frame size) as drawn so far, rows top to bottom.
    Image readFrame();

    // Counts of the last finished frame.
    int getLastFrameDrawCalls() const { return m_lastDrawCalls; }
    int getLastFrameTriangles() const { return m_lastTriangles; }

private:
    GLBatcher m_batcher;
    int m_maxTextureSide = 0;  // the driver's limit, read by init(); pictures beyond it are refused
    int m_lastDrawCalls = 0;
    int m_lastTriangles = 0;
};

}  // namespace gx::gl
