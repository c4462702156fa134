#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, SDL2_mixer with dr_mp3,
# tinyxml2, SQLite's amalgamation, zlib, libpng, libjpeg-turbo, FreeType,
# stb) for WebAssembly from Debian's source packages, once per set of
# versions and toolchain, into a machine-level cache that later builds reuse.
# Prints the install prefix on the last line of stdout.
#
#   VELMORA_WEB_CACHE  cache folder (default /var/cache/velmora-web when it
#                      can be written, else ~/.cache/velmora-web)
#
# Emscripten's own ports are not used: they download at build time.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${VELMORA_JOBS:-$(nproc 2>/dev/null || echo 2)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Upstream versions in Debian 12; the orig tarballs are built as they are.
declare -A upstream=(
  [libsdl2]=2.26.5 [libsdl2-mixer]=2.6.2 [tinyxml2]=9.0.0 [sqlite3]=3.40.1
  [zlib]=1.2.13 [libpng1.6]=1.6.39 [libjpeg-turbo]=2.1.5 [freetype]=2.12.1
)
sources=(libsdl2 libsdl2-mixer tinyxml2 sqlite3 zlib libpng1.6 libjpeg-turbo freetype)

log() { echo "build-web-deps: $*" >&2; }

cache=${VELMORA_WEB_CACHE:-}
if [ -z "$cache" ]; then
  cache=/var/cache/velmora-web
  if ! mkdir -p "$cache" 2>/dev/null || [ ! -w "$cache" ]; then cache=${XDG_CACHE_HOME:-$HOME/.cache}/velmora-web; fi
fi
mkdir -p "$cache"

toolchain=$(emcc --version | head -n1)
recipe=$(
  echo "$toolchain"
  for s in "${sources[@]}"; do echo "$s=${upstream[$s]}"; done
  sha256sum "$0" | cut -d' ' -f1
  # The header-only libraries come from the system packages.
  dpkg-query -W -f='${Version}\n' nlohmann-json3-dev libstb-dev 2>/dev/null || true
)
key=$(echo "$recipe" | sha256sum | cut -c1-16)
prefix="$cache/deps-$key"
if [ -f "$prefix/.complete" ]; then
  log "reusing $prefix"
  echo "$prefix"
  exit 0
fi

work="$cache/work-$key-$$"
stage="$cache/stage-$key-$$"
trap 'rm -rf "$work" "$stage"' EXIT
rm -rf "$work" "$stage"
mkdir -p "$work/src" "$stage"
log "building into $prefix ($jobs jobs; $toolchain)"

# --- sources: Debian source packages (a deb-src line is added when missing)
fetch_sources() {
  if ! apt-get source --download-only --print-uris libsdl2 >/dev/null 2>&1; then
    local list=/etc/apt/sources.list.d/velmora-deb-src.sources
    log "adding $list so apt-get source works"
    local sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' \
      'Suites: bookworm bookworm-updates' 'Components: main' \
      'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' | "${sudo_cmd[@]}" tee "$list" >/dev/null
    "${sudo_cmd[@]}" apt-get update -qq
  fi
  (cd "$work/src" && apt-get source --download-only -qq "${sources[@]}" >/dev/null 2>&1) || {
    log "apt-get source failed"; exit 1; }
  local s tarball
  for s in "${sources[@]}"; do
    tarball=$(ls "$work/src/${s}_"*.orig.tar.* | grep -v -- '-ft2\|-www\|\.asc$' | head -n1)
    case "$tarball" in
      *"_${upstream[$s]}"*|*"_1:${upstream[$s]}"*) ;;
      *) log "$s: expected upstream ${upstream[$s]}, got $(basename "$tarball") (update this script)"; exit 1 ;;
    esac
    mkdir -p "$work/src/$s"
    tar -xf "$tarball" -C "$work/src/$s" --strip-components=1
  done
}

cmake_dep() {  # name, source dir, extra cmake arguments...
  local name=$1 src=$2
  shift 2
  log "$name"
  emcmake cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-Oz -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-Oz -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log" >&2; exit 1; }
}

fetch_sources
s="$work/src"

# zlib: Debian's tarball lacks the files its CMake wants for Windows, and it
# is fifteen C files, so they are compiled directly.
log zlib
mkdir -p "$work/zlib" "$stage/include" "$stage/lib/pkgconfig"
for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
  emcc -Oz -DNDEBUG -DHAVE_UNISTD_H -c "$s/zlib/$f.c" -o "$work/zlib/$f.o" &
  [ "$(jobs -rp | wc -l)" -ge "$jobs" ] && wait -n
done
wait
emar rcs "$stage/lib/libz.a" "$work"/zlib/*.o
cp "$s/zlib/zlib.h" "$s/zlib/zconf.h" "$stage/include/"
printf '%s\n' "prefix=$stage" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' 'Name: zlib' \
  'Description: zlib compression library (WebAssembly)' "Version: ${upstream[zlib]}" 'Libs: -L${libdir} -lz' \
  'Cflags: -I${includedir}' >"$stage/lib/pkgconfig/zlib.pc"
cmake_dep libpng "$s/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT="$stage" -DZLIB_LIBRARY="$stage/lib/libz.a" -DZLIB_INCLUDE_DIR="$stage/include" -DM_LIBRARY=
# CMake cannot read type sizes out of a WebAssembly test program; wasm32 sizes.
cmake_dep libjpeg-turbo "$s/libjpeg-turbo" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
  -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DREQUIRE_SIMD=OFF \
  -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
cmake_dep freetype "$s/freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
  -DZLIB_ROOT="$stage" -DZLIB_LIBRARY="$stage/lib/libz.a" -DZLIB_INCLUDE_DIR="$stage/include"
# SDL2: its configure (autoconf or CMake) runs a couple of hundred checks
# one after another, each a full emcc run (minutes); SDL ships the answers
# for this platform in SDL_config_emscripten.h, so the sources of the parts
# used here are compiled directly, as Emscripten's own port does.
log sdl2
sdl="$s/libsdl2"
sdl_dirs=(src src/atomic src/audio src/audio/disk src/audio/dummy src/audio/emscripten src/cpuinfo src/dynapi
  src/events src/file src/filesystem/emscripten src/haptic src/haptic/dummy src/joystick src/joystick/emscripten
  src/joystick/virtual src/loadso/dlopen src/locale src/locale/emscripten src/misc src/misc/emscripten src/power
  src/power/emscripten src/render src/render/opengles2 src/render/software src/sensor src/sensor/dummy src/stdlib
  src/thread src/thread/generic src/timer src/timer/unix src/video src/video/emscripten src/video/yuv2rgb)
mkdir -p "$work/sdl2"
n=0
for d in "${sdl_dirs[@]}"; do
  for f in "$sdl/$d"/*.c; do
    [ -e "$f" ] || continue
    n=$((n + 1))
    emcc -Oz -DNDEBUG -I"$sdl/include" -c "$f" -o "$work/sdl2/$n-$(basename "$f" .c).o" \
      2>>"$work/sdl2.log" &
    [ "$(jobs -rp | wc -l)" -ge "$jobs" ] && { wait -n || { tail -n 40 "$work/sdl2.log" >&2; exit 1; }; }
  done
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || { tail -n 40 "$work/sdl2.log" >&2; exit 1; }; done
emar rcs "$stage/lib/libSDL2.a" "$work"/sdl2/*.o
mkdir -p "$stage/include/SDL2" "$stage/lib/cmake/SDL2"
cp "$sdl"/include/*.h "$stage/include/SDL2/"
sdl_version=${upstream[libsdl2]}
printf '%s\n' "prefix=$stage" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' 'Name: sdl2' \
  'Description: Simple DirectMedia Layer (WebAssembly)' "Version: $sdl_version" 'Libs: -L${libdir} -lSDL2' \
  'Cflags: -I${includedir} -I${includedir}/SDL2' >"$stage/lib/pkgconfig/sdl2.pc"
cat >"$stage/lib/cmake/SDL2/SDL2Config.cmake" <<CONFIG
# SDL2 built for WebAssembly by build-web-deps.sh: one static library.
get_filename_component(_sdl2_prefix "\${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
set(SDL2_FOUND TRUE)
set(SDL2_VERSION $sdl_version)
set(SDL2_INCLUDE_DIRS "\${_sdl2_prefix}/include;\${_sdl2_prefix}/include/SDL2")
set(SDL2_LIBRARIES SDL2::SDL2)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 STATIC IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES
    IMPORTED_LOCATION "\${_sdl2_prefix}/lib/libSDL2.a"
    INTERFACE_INCLUDE_DIRECTORIES "\${_sdl2_prefix}/include;\${_sdl2_prefix}/include/SDL2")
  add_library(SDL2::SDL2-static ALIAS SDL2::SDL2)
endif()
CONFIG
printf 'set(PACKAGE_VERSION %s)\nif(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)\n  set(PACKAGE_VERSION_COMPATIBLE FALSE)\nelse()\n  set(PACKAGE_VERSION_COMPATIBLE TRUE)\nendif()\n' \
  "$sdl_version" >"$stage/lib/cmake/SDL2/SDL2ConfigVersion.cmake"
cmake_dep sdl2-mixer "$s/libsdl2-mixer" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_INSTALL=ON -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
  -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$stage/lib/cmake/SDL2"
# Its CMake writes a pkg-config file only for a shared library.
printf '%s\n' "prefix=$stage" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' 'Name: SDL2_mixer' \
  'Description: SDL2 mixer (WebAssembly: MP3 through dr_mp3, WAV)' "Version: ${upstream[libsdl2-mixer]}" \
  'Requires: sdl2' 'Libs: -L${libdir} -lSDL2_mixer' 'Cflags: -I${includedir}/SDL2' >"$stage/lib/pkgconfig/SDL2_mixer.pc"
cmake_dep tinyxml2 "$s/tinyxml2" -Dtinyxml2_BUILD_TESTING=OFF -DBUILD_TESTING=OFF

# SQLite: the amalgamation is generated from the source tree with the host
# compiler and tclsh, then compiled once for the web.
log sqlite3
(cd "$s/sqlite3" && ./configure --disable-tcl >"$work/sqlite3.log" 2>&1 && make -j "$jobs" sqlite3.c >>"$work/sqlite3.log" 2>&1) ||
  { tail -n 40 "$work/sqlite3.log" >&2; exit 1; }
# One file and no shared memory: the browser copies the file to IndexedDB as a whole.
emcc -Oz -DNDEBUG -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED \
  -DSQLITE_DEFAULT_MEMSTATUS=0 -c "$s/sqlite3/sqlite3.c" -o "$work/sqlite3.o"
mkdir -p "$stage/include" "$stage/lib"
emar rcs "$stage/lib/libsqlite3.a" "$work/sqlite3.o"
cp "$s/sqlite3/sqlite3.h" "$s/sqlite3/sqlite3ext.h" "$stage/include/" 2>/dev/null || cp "$s/sqlite3/sqlite3.h" "$stage/include/"

# Header-only libraries from the system packages, copied so the web build
# never sees the system's include folder; stb's implementations are
# compiled once here (Debian ships them as a desktop library).
log "nlohmann-json, stb"
cp -r /usr/include/nlohmann "$stage/include/"
mkdir -p "$stage/share/cmake"
cp -r /usr/share/cmake/nlohmann_json "$stage/share/cmake/"
mkdir -p "$stage/include/stb"
cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h /usr/include/stb/stb_truetype.h "$stage/include/stb/"
cat >"$work/stb.c" <<'EOF'
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
EOF
emcc -Oz -DNDEBUG -I"$stage/include" -c "$work/stb.c" -o "$work/stb.o"
emar rcs "$stage/lib/libstb.a" "$work/stb.o"

# GL ES 2 is part of Emscripten: an empty pkg-config entry stands for it.
mkdir -p "$stage/lib/pkgconfig"
printf '%s\n' 'Name: glesv2' 'Description: WebGL through Emscripten' 'Version: 2.0' 'Libs:' 'Cflags:' \
  >"$stage/lib/pkgconfig/glesv2.pc"

echo "$recipe" >"$stage/.recipe"
rm -rf "$prefix"
mv "$stage" "$prefix"
# pkg-config files and CMake configs name the stage folder; point them home.
find "$prefix" \( -name '*.pc' -o -name '*.cmake' \) -print0 | xargs -0 sed -i "s|$stage|$prefix|g"
touch "$prefix/.complete"
log "done: $prefix"
echo "$prefix"
