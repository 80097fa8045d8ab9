// The movie decoder module (moviedecoder/), loaded when a movie or a sound
// stream first needs it: FFmpeg and the libraries it brings are mapped only
// by a program that plays one.
#pragma once

#include "moviedecoder/movie_decoder.h"

namespace wqplat {

// The module's functions, or null when it cannot be loaded (said once on
// stderr, with the reason). Found along the program's library search path
// (its run path names the module's build folder), or where
// WQ_MOVIE_DECODER names it.
const MovieDecoderFunctions* MovieDecoder();

}  // namespace wqplat
