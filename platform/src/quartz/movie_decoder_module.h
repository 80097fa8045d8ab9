// The movie decoder module (moviedecoder/), loaded when a movie or a sound
// stream first needs it: FFmpeg and the libraries it brings are mapped only
// by a program that plays one.
#pragma once

#include "moviedecoder/movie_decoder.h"

namespace wqplat {

// The module's functions, or null when it cannot be loaded (said once on
// stderr, with the reason). Found along the program's library search path
// (its run path names the module's folder relative to the executable's),
// or where WQ_MOVIE_DECODER names it, unless the program runs with raised
// privileges.
const MovieDecoderFunctions* MovieDecoder();

}  // namespace wqplat
