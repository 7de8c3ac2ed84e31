#!/usr/bin/env bash
# The browser build's libraries, built once for WebAssembly from Debian's own source packages:
# SDL2, SDL2_image (its bundled stb decoders, miniz for writing PNG), freetype and SDL2_ttf,
# SDL2_mixer (its bundled dr_mp3), tinyxml2 and OpenSSL's libcrypto; RapidJSON's headers are
# taken from Debian's rapidjson-dev. Everything is compiled for shared memory (-pthread), as the
# game's online clients run their transfers on worker threads. Usage: build-deps.sh DEPS_DIR JOBS. Everything lands under
# DEPS_DIR (sources, build folders, the install prefix); a library already built is skipped.
set -euo pipefail

DEPS=$1
JOBS=${2:-4}
PREFIX="$DEPS/prefix"
SRC="$DEPS/src"
APT="$DEPS/apt"
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$SRC" "$APT/lists/partial" "$APT/cache"

log() { printf '== web deps: %s\n' "$*" >&2; }
fail() {
  printf '== web deps: FAILED: %s\n' "$*" >&2
  exit 1
}

# The source lists sit beside the machine's own: the same mirror and suites, for deb-src.
apt_options=(-o "Dir::Etc::SourceList=$APT/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$APT/lists" -o "Dir::Cache=$APT/cache" -o APT::Sandbox::User=root)

write_source_list() {
  local mirror security
  mirror=$(grep -hsoE 'https?://[^ ]+/debian/?$' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list | head -1)
  security=$(grep -hsoE 'https?://[^ ]+/debian-security/?$' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list | head -1)
  mirror=${mirror:-http://deb.debian.org/debian}
  security=${security:-http://deb.debian.org/debian-security}
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  {
    printf 'deb-src [signed-by=%s] %s bookworm main\n' "$keyring" "$mirror"
    printf 'deb-src [signed-by=%s] %s bookworm-security main\n' "$keyring" "$security"
  } >"$APT/sources.list.new"
  mv "$APT/sources.list.new" "$APT/sources.list"
}

# fetch PACKAGE: unpacks Debian's source of PACKAGE (patches applied) under $SRC/PACKAGE and
# prints that folder.
fetch() {
  local package=$1 dir="$SRC/$1"
  if [ ! -f "$dir/.unpacked" ]; then
    if [ ! -f "$APT/.updated" ]; then
      write_source_list
      log "reading Debian's source lists"
      apt-get "${apt_options[@]}" update >"$APT/update.log" 2>&1 || fail "apt-get update (see $APT/update.log)"
      touch "$APT/.updated"
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    log "fetching the source of $package"
    (cd "$dir" && apt-get "${apt_options[@]}" source "$package" >"$dir.log" 2>&1) ||
      fail "apt-get source $package (see $dir.log)"
    touch "$dir/.unpacked"
  fi
  local tree
  tree=$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1)
  [ -n "$tree" ] || fail "no source tree for $package"
  printf '%s' "$tree"
}

# cmake_dep NAME PACKAGE [cmake options...]: configures, builds and installs one CMake project.
cmake_dep() {
  local name=$1 package=$2
  shift 2
  [ -f "$PREFIX/.$name" ] && return 0
  local tree build="$DEPS/build/$name"
  tree=$(fetch "$package")
  log "building $name"
  rm -rf "$build"
  {
    emcmake cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
      -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS=-pthread -DCMAKE_CXX_FLAGS=-pthread "$@" &&
      cmake --build "$build" -j "$JOBS" && cmake --install "$build"
  } >"$DEPS/build-$name.log" 2>&1 || fail "$name (see $DEPS/build-$name.log)"
  touch "$PREFIX/.$name"
}

openssl_dep() {
  [ -f "$PREFIX/.openssl" ] && return 0
  local tree
  tree=$(fetch openssl)
  log "building openssl (libcrypto)"
  {
    cd "$tree" &&
      (make distclean >/dev/null 2>&1 || true) &&
      CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm no-threads no-shared no-dso \
        no-engine no-sock no-tests no-ui-console no-afalgeng no-async -pthread --prefix="$PREFIX" \
        --libdir=lib --openssldir=/ssl &&
      make -j "$JOBS" build_generated && make -j "$JOBS" libcrypto.a &&
      cp libcrypto.a "$PREFIX/lib/" && rm -rf "$PREFIX/include/openssl" &&
      cp -r include/openssl "$PREFIX/include/"
  } >"$DEPS/build-openssl.log" 2>&1 || fail "openssl (see $DEPS/build-openssl.log)"
  touch "$PREFIX/.openssl"
}

command -v emcmake >/dev/null || fail "emscripten is not installed (./glim setup installs it)"
[ -d /usr/include/rapidjson ] || fail "rapidjson-dev is not installed (./glim setup installs it)"

cmake_dep sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_dep freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_dep sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF
cmake_dep sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
cmake_dep sdl2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF
cmake_dep tinyxml2 tinyxml2 -Dtinyxml2_BUILD_TESTING=OFF
openssl_dep

# SDL2_ttf, SDL2_image and SDL2_mixer install no pkg-config file when built for emscripten; the
# game's build finds every library through one, so they are written here.
write_pc() {
  local name=$1 libs=$2 requires=$3
  cat >"$PREFIX/lib/pkgconfig/$name.pc.new" <<PC
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name built for WebAssembly from Debian's source
Version: 0
Requires: $requires
Libs: -L\${libdir} $libs
Cflags: -I\${includedir}/SDL2
PC
  mv "$PREFIX/lib/pkgconfig/$name.pc.new" "$PREFIX/lib/pkgconfig/$name.pc"
}
write_pc SDL2_ttf -lSDL2_ttf "sdl2 freetype2"
write_pc SDL2_image -lSDL2_image sdl2
write_pc SDL2_mixer -lSDL2_mixer sdl2
if [ ! -f "$PREFIX/.rapidjson" ]; then
  rm -rf "$PREFIX/include/rapidjson"
  cp -r /usr/include/rapidjson "$PREFIX/include/"
  touch "$PREFIX/.rapidjson"
fi
log "ready in $PREFIX"
