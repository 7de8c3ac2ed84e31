# The browser build (an emscripten toolchain configure of the same sources, run by `./glim web`):
# the libraries come from GLIM_WEB_DEPS, the prefix tools/web/build-deps.sh fills from Debian's
# source packages. pkg-config reads only that prefix, and the find modules of cmake/web/ stand in
# for CMake's own ones (which would look for the desktop's libraries).
if(NOT GLIM_WEB_DEPS OR NOT EXISTS ${GLIM_WEB_DEPS}/lib/libSDL2.a)
  message(FATAL_ERROR "the browser build needs GLIM_WEB_DEPS, the prefix ./glim web builds its libraries into")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${GLIM_WEB_DEPS}/lib/pkgconfig:${GLIM_WEB_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_SOURCE_DIR}/cmake/web)
list(APPEND CMAKE_FIND_ROOT_PATH ${GLIM_WEB_DEPS})
# Every object shares one memory with the transfer workers (std::thread on Web Workers).
add_compile_options(-pthread)
add_link_options(-pthread)
include_directories(SYSTEM ${GLIM_WEB_DEPS}/include)
