# Run with cmake -P by a CMakeConsumer test. Configures the library of
# WQLIB_SOURCE_DIR alone for Ninja Multi-Config in BUILD/wqlib, with
# SETTINGS (this build's compilers, flags and compiler cache), and the
# project beside this script, for the same generator in BUILD/consumer, to
# take that tree as the WqLib package. Before the tree is built, the
# project's configuration has to stop with one line saying so; once it is,
# the program of each configuration has to get a run path to that
# configuration's movie decoder module. Only the package's copy of the
# header is built.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/consumer_steps.cmake)

set(generator -G "Ninja Multi-Config" -C ${SETTINGS})
set(tree ${BUILD}/wqlib)
file(REMOVE_RECURSE ${BUILD})
run_or_stop(library_configured ${CMAKE_COMMAND} ${generator} -S ${WQLIB_SOURCE_DIR} -B ${tree} -DWQ_BUILD_GAME=OFF
  -DWQ_BUILD_TESTS=OFF -DWQ_BUILD_BENCHMARKS=OFF)

set(consumer ${BUILD}/consumer)
set(configure_consumer ${CMAKE_COMMAND} ${generator} -S ${CMAKE_CURRENT_LIST_DIR} -B ${consumer} -DWqLib_DIR=${tree})
execute_process(COMMAND ${configure_consumer} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
# The whole line, and nothing of the include folder the package has yet to
# hold.
set(told "The WqLib tree ${tree} is configured but not built: build it first (cmake --build ${tree}).\n")
string(FIND "${errors}" "${told}" at)
if(result EQUAL 0 OR at EQUAL -1 OR errors MATCHES "non-existent path")
  message(FATAL_ERROR "a tree not built was taken as the package (${result}), saying:\n${output}${errors}")
endif()

run_or_stop(header_built ${CMAKE_COMMAND} --build ${tree} --target wqlib_package_header)
run_or_stop(consumer_configured ${configure_consumer})
foreach(config Debug Release)
  run_or_stop(commands ${NINJA} -C ${consumer} -f build-${config}.ninja -t commands outside_program)
  expect_run_path("${commands}" ${consumer}/${config} ${tree}/platform/${config})
endforeach()
