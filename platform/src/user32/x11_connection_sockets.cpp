// The sockets of the process's X connections, noted as libxcb makes and ends them.
#include "user32/x11_connection_sockets.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <type_traits>

namespace wqplat {
namespace {

// One connection, from the start of its set-up to its end. A set-up is
// known by its attempt's number until libxcb hands out the connection:
// its socket's number may be closed and given to another thread's
// connection meanwhile.
struct ConnectionSocket {
  std::uint64_t attempt;
  xcb_connection_t* connection;  // null while the set-up runs
  int socket;
};

// A program has a handful of connections; one past these goes unnoted
// (said once on stderr), and a cut misses it.
constexpr std::size_t kMostConnections = 64;

struct Sockets {
  // Held while a socket is closed, so that a cut never meets its number
  // given to something else meanwhile.
  std::mutex lock;
  std::array<ConnectionSocket, kMostConnections> known{};
  std::size_t count = 0;
  std::uint64_t attempts = 0;
  bool cut = false;
  bool full_told = false;

  // Called with the lock held, as are the others. The attempt's number, or
  // 0 when the table is full.
  std::uint64_t Note(int socket) {
    if (count == known.size()) {
      if (!full_told) {
        full_told = true;
        std::fprintf(stderr,
                     "The program has more than %zu connections to X servers at once: a display given up no "
                     "longer cuts the newest ones.\n",
                     known.size());
      }
      return 0;
    }
    known[count++] = {++attempts, nullptr, socket};
    return attempts;
  }
  ConnectionSocket* FindConnection(const xcb_connection_t* connection) {
    return FindWhere([connection](const ConnectionSocket& each) { return each.connection == connection; });
  }
  ConnectionSocket* FindAttempt(std::uint64_t attempt) {
    return FindWhere([attempt](const ConnectionSocket& each) { return each.attempt == attempt; });
  }
  template <typename Matches>
  ConnectionSocket* FindWhere(Matches matches) {
    for (std::size_t index = 0; index < count; ++index) {
      if (matches(known[index])) return &known[index];
    }
    return nullptr;
  }
  // The last entry takes the place of the one that ended.
  void Forget(ConnectionSocket* each) { *each = known[--count]; }
};

// Nothing to destroy and no memory to allocate: a connection attempt left
// waiting on a silent display may end while the process exits, and one
// may be made while memory runs out.
Sockets sockets;
static_assert(std::is_trivially_destructible_v<Sockets>);

// The attempt whose connection this thread is setting up (0 for none):
// libxcb ends a failed set-up with xcb_disconnect before the connection is
// handed out.
thread_local std::uint64_t attempt_being_set_up = 0;

template <typename Function>
Function LibxcbOwn(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

bool HasX11Connections() {
  std::lock_guard guard(sockets.lock);
  return sockets.count > 0;
}

void CutX11Connections() {
  std::lock_guard guard(sockets.lock);
  sockets.cut = true;
  for (std::size_t index = 0; index < sockets.count; ++index) shutdown(sockets.known[index].socket, SHUT_RDWR);
}

}  // namespace wqplat

extern "C" xcb_connection_t* xcb_connect_to_fd(int fd, xcb_auth_info_t* auth_info) {
  using Connect = xcb_connection_t* (*)(int, xcb_auth_info_t*);
  static const auto xcb_own = wqplat::LibxcbOwn<Connect>("xcb_connect_to_fd");
  wqplat::Sockets& sockets = wqplat::sockets;
  std::uint64_t attempt = 0;
  {
    std::lock_guard guard(sockets.lock);
    attempt = sockets.Note(fd);
    // The display was given up: this connection ends at once.
    if (sockets.cut) shutdown(fd, SHUT_RDWR);
  }
  wqplat::attempt_being_set_up = attempt;
  xcb_connection_t* connection = xcb_own(fd, auth_info);
  wqplat::attempt_being_set_up = 0;
  std::lock_guard guard(sockets.lock);
  wqplat::ConnectionSocket* const known = sockets.FindAttempt(attempt);
  if (known == nullptr) return connection;  // unnoted, or the failed set-up was ended
  if (xcb_connection_has_error(connection) == 0) {
    known->connection = connection;
  } else {
    // Ended without xcb_disconnect, for want of memory.
    sockets.Forget(known);
  }
  return connection;
}

extern "C" void xcb_disconnect(xcb_connection_t* connection) {
  using Disconnect = void (*)(xcb_connection_t*);
  static const auto xcb_own = wqplat::LibxcbOwn<Disconnect>("xcb_disconnect");
  wqplat::Sockets& sockets = wqplat::sockets;
  std::lock_guard guard(sockets.lock);
  if (connection != nullptr) {
    wqplat::ConnectionSocket* known = sockets.FindConnection(connection);
    if (known == nullptr && wqplat::attempt_being_set_up != 0) {
      known = sockets.FindAttempt(wqplat::attempt_being_set_up);
    }
    if (known != nullptr) sockets.Forget(known);
  }
  xcb_own(connection);
}
