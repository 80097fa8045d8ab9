# Run with cmake -P by the CMakeConsumer tests. Configures the project beside
# this script afresh in BUILD for Ninja (NINJA), with SETTINGS (an initial
# cache: this build's compilers, flags and compiler cache), taking the
# library in as ROUTE says (subdirectory: add_subdirectory of
# WQLIB_SOURCE_DIR; package: the WqLib package of the build tree
# WQLIB_BUILD_DIR, found in the project's engine folder with ENGINE_FOLDER
# set), and builds TARGET. With LINKED set, BUILD is a symbolic link to a
# folder at another depth. The program's link has to give it a run path to
# MODULE_FOLDER relative to its own folder, both as the system resolves them
# ($ORIGIN is the real folder), and the program that does without the
# library none. Through the package, the project's build has to name no file
# of WQLIB_SOURCE_DIR but its own. With PLAY set, runs
# the program on a movie with a sound track, made here, in a folder of its
# own with SDL's disk audio driver: it has to find the movie decoder module,
# show the movie as a graph, and play the sound, which the driver's file has
# to hold.
cmake_minimum_required(VERSION 3.25)

# Runs the command, stopping on failure: its stdout in `out`, its stderr in
# `out`_errors.
function(run_or_stop out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${result}):\n${output}${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
  set(${out}_errors "${errors}" PARENT_SCOPE)
endfunction()

if(ROUTE STREQUAL "subdirectory")
  set(take_in -DWQLIB_SOURCE_DIR=${WQLIB_SOURCE_DIR})
else()
  set(take_in -DWqLib_DIR=${WQLIB_BUILD_DIR} -DENGINE_FOLDER=${ENGINE_FOLDER})
endif()
file(REMOVE_RECURSE ${BUILD} ${BUILD}_real)
if(LINKED)
  file(MAKE_DIRECTORY ${BUILD}_real/deeper)
  file(CREATE_LINK ${BUILD}_real/deeper ${BUILD} SYMBOLIC)
endif()
run_or_stop(configured ${CMAKE_COMMAND} -G Ninja -C ${SETTINGS} -S ${CMAKE_CURRENT_LIST_DIR} -B ${BUILD} ${take_in})
run_or_stop(built ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET})

# The programs' link lines, which the build has written whether or not
# they were linked.
run_or_stop(commands ${NINJA} -C ${BUILD} -t commands outside_program)
file(REAL_PATH ${BUILD} real_build)
file(REAL_PATH ${MODULE_FOLDER} real_module_folder)
file(RELATIVE_PATH module_path ${real_build} ${real_module_folder})
string(FIND "${commands}" "-rpath,\"\\$ORIGIN/${module_path}\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the program's run path does not name $ORIGIN/${module_path}:\n${commands}")
endif()
run_or_stop(commands_without_library ${NINJA} -C ${BUILD} -t commands program_without_library)
if(commands_without_library MATCHES "ORIGIN")
  message(FATAL_ERROR "the program without the library has a run path:\n${commands_without_library}")
endif()

# The package carries all the program's build takes from WqLib: the source
# tree may go.
if(ROUTE STREQUAL "package")
  file(READ ${BUILD}/build.ninja rules)
  string(REPLACE "${WQLIB_BUILD_DIR}" "" rules "${rules}")
  string(REPLACE "${CMAKE_CURRENT_LIST_DIR}" "" rules "${rules}")
  string(FIND "${rules}" "${WQLIB_SOURCE_DIR}/" at)
  if(NOT at EQUAL -1)
    string(SUBSTRING "${rules}" ${at} 200 named)
    message(FATAL_ERROR "the program's build names a file of WqLib's source tree: ${named}")
  endif()
endif()

if(NOT PLAY)
  return()
endif()
set(work ${BUILD}/run)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/locks)
run_or_stop(made ffmpeg -nostdin -v error -y -f lavfi -i color=c=green:s=320x240:d=1:r=30
  -f lavfi -i sine=frequency=440:duration=0.5 -pix_fmt yuv420p -c:v mpeg4 -c:a aac ${work}/movie.mp4)
# The run path alone leads to the module, and the copy check keeps to a
# lock folder of its own.
run_or_stop(said ${CMAKE_COMMAND} -E chdir ${work} ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
  --unset=WQ_MOVIE_DECODER SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=${work}/capture.raw WQ_LOCK_DIR=${work}/locks
  ${BUILD}/outside_program ${work}/movie.mp4)
# AAC starts with a frame of priming: the track lasts a little over 500 ms.
if(NOT said MATCHES "^movie graph: 320 x 240, drawn\nsound: played, 5[0-9][0-9] ms\n$")
  message(FATAL_ERROR "the program said:\n${said}on stderr:\n${said_errors}")
endif()
file(READ ${work}/capture.raw heard HEX)
if(NOT heard MATCHES "[1-9a-f]")
  message(FATAL_ERROR "the sound device was given silence")
endif()
