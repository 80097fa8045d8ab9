# Run with cmake -P by a CMakeConsumer test. Configures the project beside
# this script in BUILD, with SETTINGS, to take the WqLib package of the build
# tree WQLIB_BUILD_DIR where a library WqLib needs is missing: theora,
# hidden from pkg-config, or JPEG, hidden from find_package. Each has to
# stop the configuration with one line naming the library, scripts/setup and
# its Debian package.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/consumer_steps.cmake)

file(REMOVE_RECURSE ${BUILD})
# pkg-config's own folders, less theora's files.
set(pkg_config_folder ${BUILD}/pkgconfig_without_theora)
run_or_stop(pkg_config_path pkg-config --variable pc_path pkg-config)
string(STRIP "${pkg_config_path}" pkg_config_path)
string(REPLACE ":" ";" pkg_config_path "${pkg_config_path}")
foreach(folder IN LISTS pkg_config_path)
  file(GLOB pc_files ${folder}/*.pc)
  list(FILTER pc_files EXCLUDE REGEX "/theora[^/]*\\.pc$")
  file(COPY ${pc_files} DESTINATION ${pkg_config_folder})
endforeach()

foreach(missing theora JPEG)
  if(missing STREQUAL "theora")
    set(environment PKG_CONFIG_LIBDIR=${pkg_config_folder})
    set(options "")
    set(package libtheora-dev)
  else()
    set(environment "")
    set(options -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON)
    set(package libjpeg-dev)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${CMAKE_COMMAND} -G Ninja -C ${SETTINGS}
    -S ${CMAKE_CURRENT_LIST_DIR} -B ${BUILD}/${missing} -DWqLib_DIR=${WQLIB_BUILD_DIR} ${options}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(told "WqLib needs ${missing}, which is not installed: run WqLib's scripts/setup, or install the Debian package ${package} (apt-get install ${package}).\n")
  string(FIND "${errors}" "${told}" at)
  if(result EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "without ${missing} (${result}), the configuration said:\n${output}${errors}")
  endif()
endforeach()
