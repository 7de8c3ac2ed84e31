// The OpenGL entry points the GL backend uses: GL 2.1 / GLES2-level calls plus framebuffer
// objects, taken as prototypes from the system's libGL (Mesa exports them all), or in the browser
// build from emscripten's OpenGL ES 2 headers, which WebGL 1 implements call for call.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES2/gl2.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
