# Run by CTest before the tests (through the TEST_INCLUDE_FILES that
# wq_add_test_suite writes): lists a test executable's cases and adds one
# CTest test per GoogleTest suite, which runs the suite's cases in one
# process. Start-up then costs once per suite instead of once per case,
# and suites still spread over CTest's parallel jobs.
#
# A suite whose name ends in "FreshProcessTest" runs each case in a process
# of its own: for the few cases that must see a process as it starts (a
# setting read once at the first use, a state that cannot be taken back).
# An executable whose cases each take seconds (the game's replays) asks for
# a process per case (process_per CASE): start-up is then nothing beside a
# case, and the long suites spread over the parallel jobs.
#
# A suite's time-out is the executable's time-out for a case times its
# number of cases, at most five times it (a hung suite still ends within
# the CI's time); its cost (which CTest starts first on a fresh build) is
# the executable's cost for a case times its number of cases.
#
# A variant (a name; empty for none) lists the same suites once more under
# names of its own, labelled with the variant's name and run with its
# environment (VARIABLE=value).
#
# The written list also adds the names of its tests to wq_added_tests, for
# the scripts included after it that set properties of tests by name.

function(wq_write_suite_tests executable working_dir case_timeout case_cost process_per ctest_file variant environment)
  execute_process(
    COMMAND "${executable}" --gtest_list_tests
    WORKING_DIRECTORY "${working_dir}"
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE result
    TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "listing the tests of ${executable} failed (${result}):\n${listing}${listing_errors}")
  endif()

  # "Suite.  # TypeParam = ..." opens a suite; "  Case  # GetParam() = ..."
  # is one of its cases. Disabled suites and cases are left out, as
  # GoogleTest leaves them out of a run.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "(^|/)DISABLED_")
        set(suite)
      else()
        list(APPEND suites "${suite}")
        set(cases_${suite})
      endif()
    elseif(suite AND line MATCHES "^  ([^ ]+)$")
      set(case "${CMAKE_MATCH_1}")
      if(NOT case MATCHES "^DISABLED_")
        list(APPEND cases_${suite} "${case}")
      endif()
    endif()
  endforeach()

  # Suites of different executables may share a name: each test is named
  # after its executable too ("platform/AllocatorTest"), and a variant's
  # after its variant ("framework_softrender_without_avx2/BlitPaths").
  get_filename_component(prefix "${executable}" NAME)
  string(REGEX REPLACE "_tests$" "" prefix "${prefix}")
  set(variant_properties "")
  if(variant)
    string(APPEND prefix "_${variant}")
    set(variant_properties " ENVIRONMENT [==[${environment}]==] LABELS [==[${variant}]==]")
  endif()
  string(APPEND prefix "/")
  set(script "")
  set(names "")
  foreach(suite IN LISTS suites)
    list(LENGTH cases_${suite} count)
    if(count EQUAL 0)
      continue()
    endif()
    if(process_per STREQUAL "CASE" OR suite MATCHES "FreshProcessTest$")
      foreach(case IN LISTS cases_${suite})
        string(APPEND script
          "add_test([==[${prefix}${suite}.${case}]==] [==[${executable}]==] [==[--gtest_filter=${suite}.${case}]==])\n"
          "set_tests_properties([==[${prefix}${suite}.${case}]==] PROPERTIES WORKING_DIRECTORY [==[${working_dir}]==]"
          " TIMEOUT ${case_timeout} COST ${case_cost}${variant_properties})\n")
        string(APPEND names " [==[${prefix}${suite}.${case}]==]")
      endforeach()
    else()
      set(timed_cases ${count})
      if(timed_cases GREATER 5)
        set(timed_cases 5)
      endif()
      math(EXPR timeout "${case_timeout} * ${timed_cases}")
      math(EXPR cost "${case_cost} * ${count}")
      string(APPEND script
        "add_test([==[${prefix}${suite}]==] [==[${executable}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${prefix}${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${working_dir}]==]"
        " TIMEOUT ${timeout} COST ${cost}${variant_properties})\n")
      string(APPEND names " [==[${prefix}${suite}]==]")
    endif()
  endforeach()
  file(WRITE "${ctest_file}" "${script}list(APPEND wq_added_tests${names})\n")
endfunction()
