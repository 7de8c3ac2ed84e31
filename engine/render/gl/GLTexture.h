// GPU textures for the GL backend: RGBA uploads with linear filtering and clamped edges (which
// GLES2 needs for pictures whose sides are not powers of two).
#pragma once

#include "engine/render/Image.h"
#include "engine/render/gl/GLHeaders.h"

namespace gx::gl {

// Uploads an image; 0 for an empty one.
GLuint uploadTexture(const Image& image);
void deleteTexture(GLuint texture);

}  // namespace gx::gl
