// An offscreen colour target (framebuffer object) for tests, benchmarks and screenshots that
// must not depend on what the window system shows.
#pragma once

#include "engine/render/gl/GLHeaders.h"

namespace gx::gl {

class GLRenderTarget {
public:
    GLRenderTarget() = default;
    ~GLRenderTarget();
    GLRenderTarget(const GLRenderTarget&) = delete;
    GLRenderTarget& operator=(const GLRenderTarget&) = delete;

    // Needs a current context; false (logged) when the driver refuses the framebuffer.
    bool create(int width, int height);
    void bind() const;
    static void bindDefault();

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    GLuint m_fbo = 0;
    GLuint m_color = 0;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace gx::gl
