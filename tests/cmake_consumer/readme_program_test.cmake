# Run with cmake -P by a CMakeConsumer test. Builds the program README
# shows, its CMake lines and its C++ as written there, in BUILD for Ninja,
# with SETTINGS (this build's compilers, flags and compiler cache), taking
# the WqLib package of the build tree WQLIB_BUILD_DIR, and runs it on the
# virtual clock with a key script that presses Escape: it has to end, and
# its tenth frame presented has to show a yellow disc in the middle of the
# black screen. Run again by STAND_IN (a command) under a window manager
# that destroys its window as it asks to show it, it has to end as after a
# close.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/consumer_steps.cmake)

file(READ ${README} readme)
# The text of README's one block in the language.
function(readme_block out language)
  set(opening "```${language}\n")
  string(FIND "${readme}" "${opening}" first)
  string(FIND "${readme}" "${opening}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "${README} shows not one ${language} block")
  endif()
  string(LENGTH "${opening}" length)
  math(EXPR first "${first} + ${length}")
  string(SUBSTRING "${readme}" ${first} -1 rest)
  string(FIND "${rest}" "```" end)
  string(SUBSTRING "${rest}" 0 ${end} block)
  set(${out} "${block}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${BUILD})
readme_block(lists cmake)
readme_block(program cpp)
file(WRITE ${BUILD}/source/CMakeLists.txt "${lists}")
file(WRITE ${BUILD}/source/main.cpp "${program}")
run_or_stop(configured ${CMAKE_COMMAND} -G Ninja -C ${SETTINGS} -S ${BUILD}/source -B ${BUILD}/build
  -DWqLib_DIR=${WQLIB_BUILD_DIR})
run_or_stop(built ${CMAKE_COMMAND} --build ${BUILD}/build)

# Escape a second after the window shows; the tenth frame presented is
# written as a picture.
set(work ${BUILD}/run)
file(MAKE_DIRECTORY ${work}/locks)
file(WRITE ${work}/keys.txt "60 ESCAPE\n")
run_or_stop(ran ${CMAKE_COMMAND} -E chdir ${work} ${CMAKE_COMMAND} -E env WQ_VIRTUAL_CLOCK=1
  WQ_INPUT_SCRIPT=${work}/keys.txt WQ_CAPTURE_FRAMES=10 WQ_CAPTURE_DIR=${work}/frames WQ_LOCK_DIR=${work}/locks
  SDL_AUDIODRIVER=dummy ${BUILD}/build/mygame)
foreach(place_colour "320:240 ffff00" "20:20 000000")
  string(REPLACE " " ";" place_colour ${place_colour})
  list(GET place_colour 0 place)
  list(GET place_colour 1 colour)
  run_or_stop(cut ffmpeg -nostdin -v error -y -i ${work}/frames/frame_000010.png -vf crop=1:1:${place}
    -f rawvideo -pix_fmt rgb24 ${work}/pixel.raw)
  file(READ ${work}/pixel.raw shown HEX)
  if(NOT shown STREQUAL colour)
    message(FATAL_ERROR "the frame shows ${shown} at ${place}, not ${colour}: ${work}/frames/frame_000010.png")
  endif()
endforeach()

run_or_stop(ended_as_closed ${CMAKE_COMMAND} -E chdir ${work} ${CMAKE_COMMAND} -E env
  WQ_TEST_PROGRAM=${BUILD}/build/mygame WQ_LOCK_DIR=${work}/locks SDL_AUDIODRIVER=dummy ${STAND_IN})
