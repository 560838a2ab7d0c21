# Installs the build tree BUILD into a scratch PREFIX and checks that the
# installation holds the seven programs in bin and nothing else.
#   cmake -DBUILD=<build> -DPREFIX=<dir> -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
set(expected bin/levelchain bin/levelcorners bin/levelorder bin/levelpath bin/levelslice bin/leveltrace bin/upfinish)
file(REMOVE_RECURSE "${PREFIX}")
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()
