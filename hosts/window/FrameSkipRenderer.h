// Idle frames cost nothing to show: the OpenGL renderer, keeping what a frame asks to draw and
// drawing it only when it differs from the last frame drawn. A frame that
// asks for exactly the same draws (the same textures, programs, blending, vertices, indices,
// clips and clear colour under the same view) would put exactly the same pixels on the screen,
// so the window keeps showing the last one and the host does not swap.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/gl/GLRenderer.h"

namespace gx::desktop {

// It is the OpenGL renderer itself (not one in front of it), so that the textures it makes are
// its own to the labels and the texture cache that ask.
class FrameSkipRenderer : public gl::GLRenderer {
public:
    FrameSkipRenderer() = default;
    ~FrameSkipRenderer() override;

    void beginFrame(const Color4F& clearColor) override;
    void endFrame() override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount, ShaderProgram* program,
                       BlendFunc blend) override;
    void pushScissor(const Rect& designRect) override;
    void popScissor() override;
    void setViewTransform(const ViewTransform& view) override;

    // Off: every frame is drawn (the frames are still kept, so both ways draw alike).
    void setSkipping(bool on) { m_skipping = on; }
    // The next frame is drawn even when unchanged (the window was uncovered, a screenshot).
    void redrawNext() { m_redraw = true; }
    // Whether the frame that ended last was drawn (the host swaps only then).
    bool lastFrameDrawn() const { return m_drawn; }
    // Drops the frames it keeps, and with them its hold on their textures and programs: before
    // the caches let theirs go.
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
    void draw(const Frame& frame);

    Frame m_current, m_last;
    bool m_skipping = true;
    bool m_redraw = true;
    bool m_drawn = false;
    uint64_t m_framesDrawn = 0, m_framesSkipped = 0;
};

}  // namespace gx::desktop
