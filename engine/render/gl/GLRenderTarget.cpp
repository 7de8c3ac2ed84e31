// Offscreen framebuffer with one RGBA colour texture, checked for completeness when made.
// Tests and benchmarks draw into it so the window system never decides what is visible.
#include "engine/render/gl/GLRenderTarget.h"

#include "engine/base/Log.h"

namespace gx::gl {

GLRenderTarget::~GLRenderTarget() {
    if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
    if (m_color) glDeleteTextures(1, &m_color);
}

bool GLRenderTarget::create(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    m_width = width;
    m_height = height;
    glGenTextures(1, &m_color);
    glBindTexture(GL_TEXTURE_2D, m_color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) log("renderer: offscreen target %dx%d is incomplete", width, height);
    return complete;
}

void GLRenderTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, m_fbo); }

void GLRenderTarget::bindDefault() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

}  // namespace gx::gl
