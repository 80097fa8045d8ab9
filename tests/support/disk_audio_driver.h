// SDL's disk audio driver, writing into a file that a test reads back, for
// the devices opened while this lives. It pulls 1024 frames at a time in
// real time.
#pragma once

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace wqtest {

class DiskAudioDriver {
 public:
  DiskAudioDriver() : capture_((dir_.path() / "capture.raw").string()) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture_.c_str(), 1);
  }
  ~DiskAudioDriver() {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  DiskAudioDriver(const DiskAudioDriver&) = delete;
  DiskAudioDriver& operator=(const DiskAudioDriver&) = delete;

  const std::string& capture() const { return capture_; }

 private:
  TempDir dir_;
  std::string capture_;
};

}  // namespace wqtest
