// Start-up timing for benchmarks: with WQ_EXIT_AT_FIRST_PICTURE set in its
// environment, the process ends at the first present of a frame in which a
// textured primitive was drawn into the back buffer (a picture, not just a
// cleared screen), saying so on stderr, so that a benchmark can time a
// program from exec to its first picture without changing what the program
// does up to there.
#pragma once

namespace wqplat {

// Called after each present of a device's back buffer.
void ExitIfFirstPicture(bool picture_drawn_since_last_present);

}  // namespace wqplat
