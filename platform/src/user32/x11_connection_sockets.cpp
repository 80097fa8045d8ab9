// The sockets of the process's X connections, noted as libxcb makes and ends them.
#include "user32/x11_connection_sockets.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <mutex>
#include <type_traits>

namespace wqplat {
namespace {

struct ConnectionSocket {
  xcb_connection_t* connection;  // null while the set-up runs
  int socket;
};

// A program has a handful of connections; one past these goes unnoted, and
// a cut misses it.
constexpr std::size_t kMostConnections = 64;

struct Sockets {
  // Held while a socket is closed, so that a cut never meets its number
  // given to something else meanwhile.
  std::mutex lock;
  std::array<ConnectionSocket, kMostConnections> known{};
  std::size_t count = 0;
  bool cut = false;

  // Called with the lock held, as are the others.
  void Note(int socket) {
    if (count < known.size()) known[count++] = {nullptr, socket};
  }
  ConnectionSocket* Find(xcb_connection_t* connection, int socket) {
    for (std::size_t index = 0; index < count; ++index) {
      if (known[index].connection == connection && (connection != nullptr || known[index].socket == socket)) {
        return &known[index];
      }
    }
    return nullptr;
  }
  void Forget(ConnectionSocket* each) { *each = known[--count]; }
};

// Nothing to destroy and no memory to allocate: a connection attempt left
// waiting on a silent display may end while the process exits, and one
// may be made while memory runs out.
Sockets sockets;
static_assert(std::is_trivially_destructible_v<Sockets>);

// The socket whose connection this thread is setting up: libxcb ends a
// failed set-up with xcb_disconnect before the connection is handed out.
thread_local int socket_being_set_up = -1;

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
  {
    std::lock_guard guard(sockets.lock);
    sockets.Note(fd);
    // The display was given up: this connection ends at once.
    if (sockets.cut) shutdown(fd, SHUT_RDWR);
  }
  wqplat::socket_being_set_up = fd;
  xcb_connection_t* connection = xcb_own(fd, auth_info);
  wqplat::socket_being_set_up = -1;
  std::lock_guard guard(sockets.lock);
  wqplat::ConnectionSocket* const known = sockets.Find(nullptr, fd);
  if (known == nullptr) return connection;  // the failed set-up was ended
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
    wqplat::ConnectionSocket* known = sockets.Find(connection, -1);
    if (known == nullptr) known = sockets.Find(nullptr, wqplat::socket_being_set_up);
    if (known != nullptr) sockets.Forget(known);
  }
  xcb_own(connection);
}
