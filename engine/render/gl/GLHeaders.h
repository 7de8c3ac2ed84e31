// The OpenGL entry points the GL backend uses: GL 2.1 / GLES2-level calls plus framebuffer
// objects, taken as prototypes from the system's libGL (Mesa exports them all).
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
