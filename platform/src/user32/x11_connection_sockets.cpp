// The sockets of the process's X connections, noted as libxcb makes and ends them.
#include "user32/x11_connection_sockets.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace wqplat {
namespace {

struct ConnectionSocket {
  xcb_connection_t* connection;  // null while the set-up runs
  int socket;
};

// Held while a socket is closed, so that a cut never meets its number
// given to something else meanwhile.
std::mutex sockets_lock;
std::vector<ConnectionSocket> sockets;
bool cut = false;
// The socket whose connection this thread is setting up: libxcb ends a
// failed set-up with xcb_disconnect before the connection is handed out.
thread_local int socket_being_set_up = -1;

template <typename Function>
Function LibxcbOwn(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

auto FindSocket(xcb_connection_t* connection, int socket) {
  return std::find_if(sockets.begin(), sockets.end(), [&](const ConnectionSocket& known) {
    return known.connection == connection && (connection != nullptr || known.socket == socket);
  });
}

}  // namespace

bool HasX11Connections() {
  std::lock_guard guard(sockets_lock);
  return !sockets.empty();
}

void CutX11Connections() {
  std::lock_guard guard(sockets_lock);
  cut = true;
  for (const ConnectionSocket& known : sockets) shutdown(known.socket, SHUT_RDWR);
}

}  // namespace wqplat

extern "C" xcb_connection_t* xcb_connect_to_fd(int fd, xcb_auth_info_t* auth_info) {
  using Connect = xcb_connection_t* (*)(int, xcb_auth_info_t*);
  static const auto xcb_own = wqplat::LibxcbOwn<Connect>("xcb_connect_to_fd");
  {
    std::lock_guard guard(wqplat::sockets_lock);
    wqplat::sockets.push_back({nullptr, fd});
    if (wqplat::cut) shutdown(fd, SHUT_RDWR);
  }
  wqplat::socket_being_set_up = fd;
  xcb_connection_t* connection = xcb_own(fd, auth_info);
  wqplat::socket_being_set_up = -1;
  std::lock_guard guard(wqplat::sockets_lock);
  const auto known = wqplat::FindSocket(nullptr, fd);
  if (known == wqplat::sockets.end()) return connection;  // the failed set-up was ended
  if (xcb_connection_has_error(connection) == 0) {
    known->connection = connection;
  } else {
    // Ended without xcb_disconnect, for want of memory.
    wqplat::sockets.erase(known);
  }
  return connection;
}

extern "C" void xcb_disconnect(xcb_connection_t* connection) {
  using Disconnect = void (*)(xcb_connection_t*);
  static const auto xcb_own = wqplat::LibxcbOwn<Disconnect>("xcb_disconnect");
  std::lock_guard guard(wqplat::sockets_lock);
  if (connection != nullptr) {
    auto known = wqplat::FindSocket(connection, -1);
    if (known == wqplat::sockets.end()) known = wqplat::FindSocket(nullptr, wqplat::socket_being_set_up);
    if (known != wqplat::sockets.end()) wqplat::sockets.erase(known);
  }
  xcb_own(connection);
}
