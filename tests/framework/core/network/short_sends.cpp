// The C library's send replaced in the test executable: the platform's
// sockets reach it through this definition, which forwards to the real one
// and, while short sends are asked for, cuts each call to a few bytes.
#include "short_sends.h"

#include <dlfcn.h>
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace {

std::atomic<bool> g_shortSends{false};
std::atomic<int> g_sendCalls{0};

}  // namespace

extern "C" ssize_t send(int fd, const void* data, std::size_t length, int flags) {
  using RealSend = ssize_t (*)(int, const void*, std::size_t, int);
  static const auto realSend = reinterpret_cast<RealSend>(dlsym(RTLD_NEXT, "send"));
  if (g_shortSends) length = std::min<std::size_t>(length, static_cast<std::size_t>(g_sendCalls++ % 3 + 1));
  return realSend(fd, data, length, flags);
}

namespace wqtest {

ShortSends::ShortSends() {
  g_sendCalls = 0;
  g_shortSends = true;
}

ShortSends::~ShortSends() { g_shortSends = false; }

}  // namespace wqtest
