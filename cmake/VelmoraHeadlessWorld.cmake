# velmora_headless_world: the test support that needs no test framework
# (source folder, temporary folders, the headless engine set-up), used by the
# test fixtures and by the benchmarks. Included from both; defined once.
if(NOT TARGET velmora_headless_world)
  add_library(velmora_headless_world STATIC ${PROJECT_SOURCE_DIR}/tests/support/HeadlessWorld.cpp)
  target_link_libraries(velmora_headless_world PUBLIC engine_scene engine_store engine_audio)
  target_include_directories(velmora_headless_world PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(velmora_headless_world PRIVATE VELMORA_SOURCE_DIR_DEFAULT="${PROJECT_SOURCE_DIR}")
  velmora_warnings(velmora_headless_world)
endif()
