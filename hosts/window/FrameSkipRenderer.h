// Idle frames cost nothing to show: a renderer in front of the OpenGL one that keeps what a frame
// asks to draw and hands it on only when it differs from the last frame handed on. A frame that
// asks for exactly the same draws (the same textures, programs, blending, vertices, indices,
// clips and clear colour under the same view) would put exactly the same pixels on the screen,
// so the window keeps showing the last one and the host does not swap.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace gx::desktop {

class FrameSkipRenderer : public Renderer {
public:
    // `target` draws; it makes and frees every texture and program.
    explicit FrameSkipRenderer(Renderer& target) : m_target(target) {}
    ~FrameSkipRenderer() override;
    const char* getName() const override { return m_target.getName(); }

    void beginFrame(const Color4F& clearColor) override;
    void endFrame() override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                       size_t indexCount, ShaderProgram* program, BlendFunc blend) override;
    void pushScissor(const Rect& designRect) override;
    void popScissor() override;
    Texture2D* createTextureFromFile(const std::vector<uint8_t>& bytes, const std::string& path) override {
        return m_target.createTextureFromFile(bytes, path);
    }
    Texture2D* createTexture(const TextureData& data) override { return m_target.createTexture(data); }
    void destroyTexture(Texture2D& texture) override { m_target.destroyTexture(texture); }
    ShaderProgram* createProgram(const std::string& vertexSource, const std::string& fragmentSource) override {
        return m_target.createProgram(vertexSource, fragmentSource);
    }
    void setViewTransform(const ViewTransform& view) override;

    // Off: every frame is handed on (the frames are still kept, so both ways draw alike).
    void setSkipping(bool on) { m_skipping = on; }
    // The next frame is handed on even when unchanged (the window was uncovered, a screenshot).
    void redrawNext() { m_redraw = true; }
    // Whether the frame that ended last was handed on (the host swaps only then).
    bool lastFrameDrawn() const { return m_drawn; }
    // Drops the frames it keeps, and with them its hold on their textures and programs: before
    // the caches and the target let theirs go.
    void forget();

    uint64_t framesDrawn() const { return m_framesDrawn; }
    uint64_t framesSkipped() const { return m_framesSkipped; }

private:
    struct Op {
        enum Kind { Draw, PushScissor, PopScissor } kind = Draw;
        Texture2D* texture = nullptr;
        ShaderProgram* program = nullptr;
        BlendFunc blend;
        size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        Rect rect;
    };
    struct Frame {
        Color4F clear;
        std::vector<Op> ops;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        bool valid = false;
        void clearAndRelease();
    };
    static bool sameOps(const Frame& a, const Frame& b);
    void handOn(const Frame& frame);

    Renderer& m_target;
    Frame m_current, m_last;
    bool m_skipping = true;
    bool m_redraw = true;
    bool m_drawn = false;
    uint64_t m_framesDrawn = 0, m_framesSkipped = 0;
};

}  // namespace gx::desktop
