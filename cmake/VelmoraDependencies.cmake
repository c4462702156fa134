# Third-party libraries, all taken from the system (Debian packages).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)                 # key-value store
find_package(tinyxml2 CONFIG REQUIRED)         # property-list readers
find_package(nlohmann_json 3 CONFIG REQUIRED)  # layout and animation readers

# Picture and font decoding: libraries fuzzed upstream for hostile files.
# Found through CMake's own modules, so another toolchain (the browser build)
# can point PNG_*, JPEG_* and FREETYPE_* at builds of its own.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)

# The asset generator draws with stb. Debian's libstb-dev ships a compiled libstb with the implementations; we only
# include its headers and link it (no STB_*_IMPLEMENTATION macros anywhere).
find_path(STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
add_library(velmora_stb INTERFACE)
target_include_directories(velmora_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(velmora_stb INTERFACE ${STB_LIBRARY})

# The real window, GL and sound backend. Optional so the headless engine and
# its tests build without them.
find_package(SDL2 CONFIG QUIET)
pkg_check_modules(SDL2_MIXER QUIET IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(GLESV2 QUIET IMPORTED_TARGET glesv2)
if(SDL2_FOUND AND SDL2_MIXER_FOUND AND GLESV2_FOUND)
  set(VELMORA_HAVE_SDL ON)
else()
  set(VELMORA_HAVE_SDL OFF)
  message(STATUS "SDL2, SDL2_mixer or GLESv2 not found: building the headless engine only")
endif()

# CMake 3.25's FindJNI does not know Debian's java-17 folder; without a
# JAVA_HOME it misses the JDK, so derive one from the javac on the PATH.
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(VELMORA_JAVAC javac)
  if(VELMORA_JAVAC)
    file(REAL_PATH "${VELMORA_JAVAC}" _velmora_javac_real)
    cmake_path(GET _velmora_javac_real PARENT_PATH _velmora_java_bin)
    cmake_path(GET _velmora_java_bin PARENT_PATH JAVA_HOME)
  endif()
endif()
find_package(JNI QUIET)
if(VELMORA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VELMORA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
