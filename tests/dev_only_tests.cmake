# The script CTest runs after the suites' lists (through TEST_INCLUDE_FILES)
# for the tests of the dev-only list: each gets the label dev_only and a
# cost above the other replays' 1000, falling down the list, so that they
# start first in that order. set_tests_properties passes over a name no test
# has without a word, so the script first checks each name against the
# tests the suites' lists added (wq_added_tests), and a stale name stops the
# run.
function(wq_dev_only_tests_script out)
  set(names "")
  set(properties "")
  list(LENGTH ARGN cost)
  math(EXPR cost "2000 + ${cost}")
  foreach(test IN LISTS ARGN)
    string(APPEND names " [==[${test}]==]")
    string(APPEND properties "set_tests_properties([==[${test}]==] PROPERTIES LABELS dev_only COST ${cost})\n")
    math(EXPR cost "${cost} - 1")
  endforeach()
  set(${out} "foreach(test IN ITEMS${names})
  list(FIND wq_added_tests \"\${test}\" found)
  if(found EQUAL -1)
    message(FATAL_ERROR \"\${test} is in the dev-only list of tests/CMakeLists.txt but no test has that name\")
  endif()
endforeach()
${properties}" PARENT_SCOPE)
endfunction()
