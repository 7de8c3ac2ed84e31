# WebGL through emscripten's GL library: nothing to find, the link options ask for WebGL 1.
if(NOT TARGET OpenGL::GL)
  add_library(OpenGL::GL INTERFACE IMPORTED)
endif()
set(OpenGL_FOUND TRUE)
set(OPENGL_FOUND TRUE)
