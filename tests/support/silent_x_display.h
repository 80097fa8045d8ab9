// An X display that takes connections and never answers them, as a hung
// server or a forwarded display whose far end is gone does: a listener at
// the TCP port of a display on 127.0.0.1.
#pragma once

#include <string>
#include <thread>  // std::chrono, without <chrono>'s non-CP932 literals
#include <vector>

namespace wqtest {

class SilentXDisplay {
 public:
  SilentXDisplay();
  // Closes the connections taken, and the port: from then on no display is
  // there.
  ~SilentXDisplay();
  SilentXDisplay(const SilentXDisplay&) = delete;
  SilentXDisplay& operator=(const SilentXDisplay&) = delete;

  // "127.0.0.1:N"; empty when no port was free.
  const std::string& name() const { return name_; }

  // Takes the connections made so far, waiting up to `deadline` for the
  // first: how many there have been in all.
  int TakeClients(std::chrono::milliseconds deadline);

 private:
  int listener_ = -1;
  std::string name_;
  std::vector<int> clients_;
};

}  // namespace wqtest
