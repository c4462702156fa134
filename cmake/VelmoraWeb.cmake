# The WebAssembly build (Emscripten). Included from the top-level list when
# the toolchain is Emscripten; the libraries come from tools/build-web-deps.sh
# through CMAKE_FIND_ROOT_PATH / CMAKE_PREFIX_PATH and pkg-config.

# CMake 3.25 defines WHOLE_ARCHIVE only for the platforms it knows; wasm-ld
# speaks the GNU flags.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE
    "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# pkg-config looks only in the dependency prefix, never at the desktop's .pc files.
if(DEFINED ENV{VELMORA_WEB_DEPS})
  set(ENV{PKG_CONFIG_LIBDIR} "$ENV{VELMORA_WEB_DEPS}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
