# Installs the build into a scratch prefix and runs the installed launcher
# headless from there: it must find share/velmora and write its store in
# the given data folder. Run with -DBUILD_DIR=... -DPREFIX=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f bin/velmora lib/libvelmora.so share/applications/velmora.desktop
          share/icons/hicolor/scalable/apps/velmora.svg share/velmora/common)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "the install lacks ${f}")
  endif()
endforeach()
# Run from a folder outside both trees so nothing is found by accident.
set(run_dir "${PREFIX}/run")
file(MAKE_DIRECTORY "${run_dir}")
execute_process(COMMAND "${PREFIX}/bin/velmora" --headless --frames 3 --data-dir "${PREFIX}/data"
                WORKING_DIRECTORY "${run_dir}" RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed launcher exited with ${rc}: ${err}")
endif()
if(err MATCHES "no asset pack found" OR out MATCHES "no asset pack found")
  message(FATAL_ERROR "the installed launcher did not find share/velmora: ${err}")
endif()
if(NOT EXISTS "${PREFIX}/data/store.sqlite")
  message(FATAL_ERROR "no store written in the --data-dir folder")
endif()
