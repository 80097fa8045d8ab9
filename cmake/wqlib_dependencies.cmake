# The libraries wqlib and wqplatform build on and hand on to whatever links
# them: found here for this build, and again by the WqLib package of a build
# tree (WqLibConfig.cmake) for a program that links them there.

# One that is missing stops the configuration with one line naming it and
# its Debian package, which WqLib's scripts/setup installs with the rest. A
# leading space keeps CMake from wrapping the line.
function(wq_missing_dependency name package)
  message(FATAL_ERROR " WqLib needs ${name}, which is not installed: run WqLib's scripts/setup,"
                      " or install the Debian package ${package} (apt-get install ${package}).")
endfunction()

# find_package(<name>), or that line.
macro(wq_find_dependency name package)
  find_package(${name} QUIET)
  if(NOT ${name}_FOUND)
    wq_missing_dependency(${name} ${package})
  endif()
endmacro()

# wq_find_pkg_config_modules(<prefix> <module> <Debian package> [<module> <Debian package>]...):
# the modules as the imported target PkgConfig::<prefix>, or that line for
# the first one missing.
function(wq_find_pkg_config_modules prefix)
  set(modules "")
  set(packages "")
  while(ARGN)
    list(POP_FRONT ARGN module package)
    list(APPEND modules ${module})
    list(APPEND packages ${package})
  endwhile()
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${modules})
  if(${prefix}_FOUND)
    return()
  endif()
  foreach(module package IN ZIP_LISTS modules packages)
    pkg_check_modules(wq_probed_${module} QUIET ${module})
    if(NOT wq_probed_${module}_FOUND)
      wq_missing_dependency(${module} ${package})
    endif()
  endforeach()
  # Each there, but not together: pkg-config's own reason.
  pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${modules})
endfunction()

find_package(Threads REQUIRED)
wq_find_dependency(PkgConfig pkg-config)
# The platform: windows, sound and input on SDL2, drawing in OpenGL, Xlib
# and xcb for the X display, fonts through FreeType and fontconfig, MPEG
# layer 3 through mpg123, PNG for captured frames.
wq_find_dependency(SDL2 libsdl2-dev)
wq_find_dependency(OpenGL libgl-dev)
wq_find_dependency(X11 libx11-dev)
if(NOT X11_xcb_FOUND)
  wq_missing_dependency(xcb libxcb1-dev)
endif()
wq_find_dependency(Freetype libfreetype-dev)
wq_find_pkg_config_modules(FONTCONFIG fontconfig libfontconfig-dev)
wq_find_pkg_config_modules(MPG123 libmpg123 libmpg123-dev)
wq_find_dependency(PNG libpng-dev)
# The framework: its image readers, Ogg Vorbis decoder and Theora player.
wq_find_dependency(JPEG libjpeg-dev)
wq_find_pkg_config_modules(WQ_OGG_CODECS vorbisfile libvorbis-dev vorbis libvorbis-dev ogg libogg-dev theora
                           libtheora-dev)
