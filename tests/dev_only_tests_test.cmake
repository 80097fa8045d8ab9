# Run with cmake -P, given CTEST (the ctest program) and FOLDER (a folder of
# its own): the dev-only script, written from a list as tests/CMakeLists.txt
# writes it, run by CTest in a test folder whose suites added the one test
# `Known`. A list that names it gives it the label; a list with a stale name
# stops CTest with the line that names it.
include(${CMAKE_CURRENT_LIST_DIR}/dev_only_tests.cmake)

# CTest's listing of the folder's dev-only tests with the list of names
# given, and its exit code.
function(list_dev_only_tests output result)
  file(REMOVE_RECURSE ${FOLDER})
  wq_dev_only_tests_script(script ${ARGN})
  file(WRITE ${FOLDER}/dev_only_tests.cmake "${script}")
  file(WRITE ${FOLDER}/CTestTestfile.cmake
    "add_test(Known true)\nlist(APPEND wq_added_tests Known)\ninclude([==[${FOLDER}/dev_only_tests.cmake]==])\n")
  execute_process(COMMAND ${CTEST} -N -L dev_only WORKING_DIRECTORY ${FOLDER}
    OUTPUT_VARIABLE listing ERROR_VARIABLE listing RESULT_VARIABLE code)
  # CMake wraps a message's lines: compared with one space for each gap.
  string(REGEX REPLACE "[ \n]+" " " listing "${listing}")
  set(${output} "${listing}" PARENT_SCOPE)
  set(${result} ${code} PARENT_SCOPE)
endfunction()

list_dev_only_tests(output result Known)
if(NOT result EQUAL 0 OR NOT output MATCHES "Test +#1: Known Total Tests: 1")
  message(FATAL_ERROR "a list of tests that exist: ctest exited with ${result}, listing\n${output}")
endif()
list_dev_only_tests(output result Known Renamed.Test)
if(result EQUAL 0 OR NOT output MATCHES
   "Renamed.Test is in the dev-only list of tests/CMakeLists.txt but no test has that name")
  message(FATAL_ERROR "a list with a stale name: ctest exited with ${result}, listing\n${output}")
endif()
