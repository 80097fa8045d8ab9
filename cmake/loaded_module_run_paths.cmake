# The run paths by which executables find the platform's loaded modules
# (libraries the platform opens with dlopen when it first needs them).
#
# Every executable of the build that links wqplatform, of this project or of
# a project that takes it in (with add_subdirectory, or as the WqLib package
# of a build tree), names in its run path the folders of the loaded modules
# relative to its own ($ORIGIN): a copy of the build tree finds its own
# modules, and no folder of the build's absolute name, made later by anyone,
# is ever searched. Whether an executable links wqplatform, directly or
# through other libraries, is the property WQ_LOADS_PLATFORM_MODULES, which
# wqplatform hands on to whatever links it.
#
# $ORIGIN is the executable's real folder, symbolic links resolved, so both
# ends of the relative path are real folders: made on a path through a link,
# it would lead from the real folder into a third one.

# Every target of the folder and of every folder below it (for the build's
# other passes over all its targets too).
function(wq_all_targets out root)
  set(all)
  set(folders ${root})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${children})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND all ${targets})
  endwhile()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# The real folder of a target's file of this build, as a generator
# expression: within the build's top folder, that folder's real path
# followed by the rest.
function(wq_real_file_folder out target)
  file(REAL_PATH ${CMAKE_BINARY_DIR} real_top)
  set(folder "$<TARGET_FILE_DIR:${target}>")
  set(${out}
    "$<IF:$<PATH:IS_PREFIX,${CMAKE_BINARY_DIR},${folder}>,$<PATH:ABSOLUTE_PATH,NORMALIZE,$<PATH:RELATIVE_PATH,${folder},${CMAKE_BINARY_DIR}>,${real_top}>,${folder}>"
    PARENT_SCOPE)
endfunction()

# The real folder of a package's module for the configuration an
# executable is built in, as a generator expression. Only the folder that
# found the package sees the module's target, so its file is taken now for
# each configuration of this build, as CMake picks it from the package's.
function(wq_imported_file_folder out module)
  if(NOT CMAKE_CONFIGURATION_TYPES)
    wq_imported_config_folder(folder ${module} "${CMAKE_BUILD_TYPE}")
    set(${out} ${folder} PARENT_SCOPE)
    return()
  endif()
  set(folders "")
  foreach(config IN LISTS CMAKE_CONFIGURATION_TYPES)
    wq_imported_config_folder(folder ${module} ${config})
    string(APPEND folders "$<$<CONFIG:${config}>:${folder}>")
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# The real folder of a package's module for one configuration (none: the
# one CMake links a build without a configuration with).
function(wq_imported_config_folder out module config)
  set(location_property LOCATION)
  if(config)
    set(location_property LOCATION_${config})
  endif()
  get_target_property(location ${module} ${location_property})
  cmake_path(GET location PARENT_PATH folder)
  wq_real_path(folder ${folder})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# The real path of a file that may not be there yet (a configuration of the
# package not built): that of its nearest folder that is, then the rest.
function(wq_real_path out path)
  set(rest "")
  while(path AND NOT EXISTS ${path})
    cmake_path(GET path FILENAME name)
    cmake_path(GET path PARENT_PATH path)
    set(rest "/${name}${rest}")
  endwhile()
  file(REAL_PATH ${path} real)
  set(${out} ${real}${rest} PARENT_SCOPE)
endfunction()

# Set as BUILD_RPATH, which passes $ORIGIN to the linker intact where a link
# option would not, once every target of the build is made.
function(wq_run_paths_to_loaded_modules)
  get_property(module_folders GLOBAL PROPERTY WQ_LOADED_MODULE_FOLDERS)
  wq_all_targets(targets ${CMAKE_SOURCE_DIR})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    wq_real_file_folder(own_folder ${target})
    foreach(module_folder IN LISTS module_folders)
      set_property(TARGET ${target} APPEND PROPERTY BUILD_RPATH
        "$<$<BOOL:$<TARGET_PROPERTY:${target},WQ_LOADS_PLATFORM_MODULES>>:$ORIGIN/$<PATH:RELATIVE_PATH,${module_folder},${own_folder}>>")
    endforeach()
  endforeach()
endfunction()

# wq_find_loaded_modules(<module target>...): the executables find these
# modules. The run paths are given at the end of the build's top folder,
# where all of its targets are made.
function(wq_find_loaded_modules)
  get_property(module_folders GLOBAL PROPERTY WQ_LOADED_MODULE_FOLDERS)
  if(NOT module_folders)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL wq_run_paths_to_loaded_modules)
  endif()
  foreach(module IN LISTS ARGN)
    get_target_property(imported ${module} IMPORTED)
    if(imported)
      wq_imported_file_folder(folder ${module})
    else()
      wq_real_file_folder(folder ${module})
    endif()
    list(APPEND module_folders ${folder})
  endforeach()
  # A package found twice names its modules twice.
  list(REMOVE_DUPLICATES module_folders)
  set_property(GLOBAL PROPERTY WQ_LOADED_MODULE_FOLDERS ${module_folders})
endfunction()
