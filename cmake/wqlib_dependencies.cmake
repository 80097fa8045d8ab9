# The libraries wqlib and wqplatform build on and hand on to whatever links
# them: found here for this build, and again by the WqLib package of a build
# tree (WqLibConfig.cmake) for a program that links them there.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
# The platform: windows, sound and input on SDL2, drawing in OpenGL, Xlib
# and xcb for the X display, fonts through FreeType and fontconfig, MPEG
# layer 3 through mpg123, PNG for captured frames.
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
find_package(X11 REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
find_package(PNG REQUIRED)
# The framework: its image readers, Ogg Vorbis decoder and Theora player.
find_package(JPEG REQUIRED)
pkg_check_modules(WQ_OGG_CODECS REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg theora)
