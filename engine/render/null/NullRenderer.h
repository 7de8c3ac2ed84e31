// The headless backend: draws nothing, counts what it is asked to draw, and gives every texture
// its real pixel size from the picture's header so headless layouts match the window.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace gx {

class NullRenderer : public Renderer {
public:
    struct Stats {
        size_t frames = 0;
        size_t drawCalls = 0;
        size_t vertices = 0;
        size_t indices = 0;
        size_t texturedDrawCalls = 0;
    };

    NullRenderer() = default;
    ~NullRenderer() override;
    const char* getName() const override { return "null"; }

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

    // Counts since the last resetStats(); `lastFrame` holds the counts of the latest whole frame.
    const Stats& getStats() const { return m_stats; }
    const Stats& getLastFrameStats() const { return m_lastFrame; }
    void resetStats() { m_stats = {}; }
    // The scissor stack as it stands (design units); empty outside clipped drawing.
    const std::vector<Rect>& getScissorStack() const { return m_scissors; }
    const Color4F& getClearColor() const { return m_clear; }

private:
    Stats m_stats;
    Stats m_frame;
    Stats m_lastFrame;
    std::vector<Rect> m_scissors;
    Color4F m_clear;
    uint64_t m_nextHandle = 1;
};

}  // namespace gx
