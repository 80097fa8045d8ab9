// Sends that the C library cuts short, for the handles' partial-send paths:
// while a ShortSends lives, every send of the process takes 1, 2, 3, 1, ...
// bytes at most, as a congested socket may.
#pragma once

namespace wqtest {

class ShortSends {
 public:
  ShortSends();
  ~ShortSends();
  ShortSends(const ShortSends&) = delete;
  ShortSends& operator=(const ShortSends&) = delete;
};

}  // namespace wqtest
