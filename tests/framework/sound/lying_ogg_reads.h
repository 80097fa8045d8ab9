// Ogg Vorbis reads that lie, for the checks that distrust a decode: while a
// LyingOggReads lives, the first bytes each other thread reads from a
// vorbisfile come back with one bit turned, its place in the stream as
// true as ever. The thread that made it reads the truth.
#pragma once

namespace wqtest {

class LyingOggReads {
 public:
  LyingOggReads();
  ~LyingOggReads();
  LyingOggReads(const LyingOggReads&) = delete;
  LyingOggReads& operator=(const LyingOggReads&) = delete;
};

}  // namespace wqtest
