# Run with cmake -P by the CMakeConsumer tests. Configures the project beside
# this script afresh in BUILD for Ninja (NINJA), with SETTINGS (an initial
# cache: this build's compilers, flags and compiler cache) and LINKER,
# taking the library in as ROUTE says (subdirectory: add_subdirectory of
# WQLIB_SOURCE_DIR, which has to add to the project's whole build the
# library and its movie decoder module, and nothing of the game, its tools,
# tests or benchmarks; package: the WqLib package of the build tree
# WQLIB_BUILD_DIR, found in the project's engine folder with ENGINE_FOLDER
# set), and builds TARGET. With LINKED set, BUILD is a symbolic link to a
# folder at another depth. The program's link has to give it a run path to
# MODULE_FOLDER relative to its own folder, both as the system resolves them
# ($ORIGIN is the real folder), and the program that does without the
# library none. Through the package, the project's build has to name no file
# of WQLIB_SOURCE_DIR but its own, and the program, built, has to define and
# export each X library function the platform replaces: those that the
# archive PLATFORM_ARCHIVE defines and the libraries X_LIBRARIES define too.
# With PLAY set, runs the program on a movie with a sound track, made here,
# in a folder of its own with SDL's disk audio driver: it has to find the
# movie decoder module, show the movie as a graph, and play the sound, which
# the driver's file has to hold.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/consumer_steps.cmake)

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
consumer_settings(settings ${BUILD})
run_or_stop(configured ${CMAKE_COMMAND} -G Ninja -C ${settings} -S ${CMAKE_CURRENT_LIST_DIR} -B ${BUILD} ${take_in})
run_or_stop(built ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET})

# The programs' link lines, which the build has written whether or not
# they were linked.
run_or_stop(commands ${NINJA} -C ${BUILD} -t commands outside_program)
expect_run_path("${commands}" ${BUILD} ${MODULE_FOLDER})
run_or_stop(commands_without_library ${NINJA} -C ${BUILD} -t commands program_without_library)
if(commands_without_library MATCHES "ORIGIN")
  message(FATAL_ERROR "the program without the library has a run path:\n${commands_without_library}")
endif()

# Taken in as a subproject, the library builds with the project, and
# nothing else of WqLib does.
if(ROUTE STREQUAL "subdirectory")
  run_or_stop(whole_build ${NINJA} -C ${BUILD} -t commands all)
  foreach(needed libwqlib.a libwqmoviedecoder.so)
    string(FIND "${whole_build}" "/${needed}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the project's whole build leaves out ${needed}")
    endif()
  endforeach()
  if(whole_build MATCHES "[^\n]*[ /]wqlib/(game|tools|tests|bench|data)/[^\n]*")
    message(FATAL_ERROR "the project's whole build builds more of WqLib than the library:\n${CMAKE_MATCH_0}")
  endif()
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

# Every X library function the platform replaces is in the program and
# exported, whatever linked it.
if(ROUTE STREQUAL "package")
  run_or_stop(platform_symbols nm --defined-only --extern-only --format=posix ${PLATFORM_ARCHIVE})
  run_or_stop(x_symbols nm -D --defined-only --format=posix ${X_LIBRARIES})
  run_or_stop(program_symbols nm -D --defined-only --format=posix ${BUILD}/outside_program)
  string(REGEX MATCHALL "(^|\n)[A-Za-z][A-Za-z0-9_]* [TW] " platform_functions "${platform_symbols}")
  set(replaced "")
  foreach(line IN LISTS platform_functions)
    string(STRIP "${line}" line)
    string(REGEX REPLACE " .*" "" function "${line}")
    if(x_symbols MATCHES "(^|\n)${function}(@@[^ ]*)? [TW] ")
      list(APPEND replaced ${function})
    endif()
  endforeach()
  if(NOT replaced)
    message(FATAL_ERROR "${PLATFORM_ARCHIVE} replaces no function of ${X_LIBRARIES}")
  endif()
  foreach(function IN LISTS replaced)
    if(NOT program_symbols MATCHES "(^|\n)${function} [TW] ")
      message(FATAL_ERROR "the program, linked by ${LINKER}, does not export the platform's ${function}")
    endif()
  endforeach()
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
