# Shift-JIS narrow literals for compilers that keep them UTF-8 (clang has no
# -fexec-charset but UTF-8): every target that takes wq_build_options
# compiles, in place of each of its sources holding non-ASCII narrow
# literals, a copy made at build time whose literals are the code page 932
# bytes as octal escapes (cp932_literals.py, through iconv).
function(wq_compile_cp932_literal_copies)
  set(script ${PROJECT_SOURCE_DIR}/tools/cp932_literals/cp932_literals.py)
  set(roots platform framework game tools tests bench fuzz)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${script} list ${roots}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE listed COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" listed "${listed}")
  # Any edit may add the first such literal to a file: every source is a
  # configure dependency, so the list is made again.
  set(patterns)
  foreach(root IN LISTS roots)
    list(APPEND patterns ${PROJECT_SOURCE_DIR}/${root}/*.cpp ${PROJECT_SOURCE_DIR}/${root}/*.h)
  endforeach()
  file(GLOB_RECURSE every_source CONFIGURE_DEPENDS ${patterns})
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${every_source})

  set(converted)
  set(copies)
  set(pairs)
  foreach(relative IN LISTS listed)
    if(relative STREQUAL "")
      continue()
    endif()
    if(relative MATCHES "\\.h$")
      # A header would need its copy found before the original by every
      # includer; no header holds such literals, and none should.
      message(FATAL_ERROR "${relative}: non-ASCII narrow literals belong in a source file")
    endif()
    set(source ${PROJECT_SOURCE_DIR}/${relative})
    set(copy ${PROJECT_BINARY_DIR}/cp932/${relative})
    list(APPEND converted ${source})
    list(APPEND copies ${copy})
    list(APPEND pairs ${source} ${copy})
  endforeach()
  # One run converts them all (a process each cost more than the
  # conversions); it rewrites only the copies whose text changed.
  if(copies)
    add_custom_command(OUTPUT ${copies}
      COMMAND ${Python3_EXECUTABLE} ${script} convert ${pairs}
      DEPENDS ${converted} ${script} WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
      COMMENT "Copying the sources with narrow literals in code page 932" VERBATIM)
  endif()
  # The copies are made here; the targets that compile them wait for them.
  add_custom_target(wq_cp932_literal_copies DEPENDS ${copies})

  wq_all_targets(targets ${PROJECT_SOURCE_DIR})
  foreach(target IN LISTS targets)
    get_target_property(folder ${target} SOURCE_DIR)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    get_target_property(sources ${target} SOURCES)
    if(NOT libraries OR NOT "wq_build_options" IN_LIST libraries OR NOT sources)
      continue()
    endif()
    set(swapped)
    set(any_copy FALSE)
    foreach(file IN LISTS sources)
      set(path ${file})
      if(NOT path MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${folder} NORMALIZE)
      endif()
      if(path IN_LIST converted)
        # Quoted includes look beside the original first, as they would
        # beside the file itself.
        cmake_path(GET path PARENT_PATH beside)
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
        set(file ${PROJECT_BINARY_DIR}/cp932/${path})
        set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "-iquote;${beside}")
        set(any_copy TRUE)
      endif()
      list(APPEND swapped ${file})
    endforeach()
    if(any_copy)
      set_property(TARGET ${target} PROPERTY SOURCES ${swapped})
      add_dependencies(${target} wq_cp932_literal_copies)
    endif()
  endforeach()
endfunction()
