# Third-party libraries, all taken from the system (Debian packages).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)                 # key-value store
find_package(tinyxml2 CONFIG REQUIRED)         # property-list readers
find_package(nlohmann_json 3 CONFIG REQUIRED)  # layout and animation readers

# Debian's libstb-dev ships a compiled libstb with the implementations; we only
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

find_package(JNI QUIET)
if(VELMORA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VELMORA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
