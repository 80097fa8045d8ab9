# The steps the consumer test scripts share (run with cmake -P).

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

# The initial cache of a consumer's build: SETTINGS (this build's compilers,
# flags and compiler cache), with LINKER (bfd, gold or lld), when given, as
# the linker of its executables. Written beside `build`.
function(consumer_settings out build)
  if(NOT LINKER)
    set(${out} ${SETTINGS} PARENT_SCOPE)
    return()
  endif()
  file(WRITE ${build}_settings.cmake "include([==[${SETTINGS}]==])\n"
    "set(CMAKE_EXE_LINKER_FLAGS \"\${CMAKE_EXE_LINKER_FLAGS} -fuse-ld=${LINKER}\" CACHE STRING \"\" FORCE)\n")
  set(${out} ${build}_settings.cmake PARENT_SCOPE)
endfunction()

# Stops unless the link commands give the program in `program_folder` a run
# path to `module_folder` relative to its own folder, both as the system
# resolves them ($ORIGIN is the real folder).
function(expect_run_path commands program_folder module_folder)
  file(REAL_PATH ${program_folder} real_program_folder)
  file(REAL_PATH ${module_folder} real_module_folder)
  file(RELATIVE_PATH module_path ${real_program_folder} ${real_module_folder})
  string(FIND "${commands}" "-rpath,\"\\$ORIGIN/${module_path}\"" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the program's run path does not name $ORIGIN/${module_path}:\n${commands}")
  endif()
endfunction()
