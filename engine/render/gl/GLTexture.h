// GPU textures for the GL backend: RGBA uploads with linear filtering and clamped edges (which
// GLES2 needs for pictures whose sides are not powers of two).
#pragma once

#include "engine/render/Image.h"
#include "engine/render/gl/GLHeaders.h"

namespace gx::gl {

// Uploads RGBA rows (top to bottom); 0 for an empty picture.
GLuint uploadTexture(const uint8_t* rgba, int width, int height);
inline GLuint uploadTexture(const Image& image) {
    return image.empty() ? 0 : uploadTexture(image.pixels.data(), image.width, image.height);
}
void deleteTexture(GLuint texture);

}  // namespace gx::gl
