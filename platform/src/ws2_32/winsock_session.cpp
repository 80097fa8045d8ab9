// The WinSock session and its table of open sockets.
#include "ws2_32/winsock_session.h"

#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "ws2_32/posix_socket.h"
#include "ws2_32/socket_events.h"
#include "ws2_32/wsa_error.h"

namespace wqplat {
namespace {

// Process-wide WinSock state: the count of open startups and the descriptors handed out as
// SOCKETs; every function below reads or changes it only under mutex.
struct Session {
  std::mutex mutex;
  // WSAStartup calls not yet matched by WSACleanup; any value above zero means the session is
  // open.
  int startups = 0;
  std::set<int> sockets;
};

// The function-local static is built on first use, and C++ makes that construction thread-safe.
Session& TheSession() {
  static Session session;
  return session;
}

constexpr WORD kHighestVersion = MAKEWORD(2, 2);

}  // namespace

bool RequireWinsockStarted() {
  Session& session = TheSession();
  std::lock_guard lock(session.mutex);
  if (session.startups > 0) return true;
  FailWinsockCall(WSANOTINITIALISED);
  return false;
}

// Gives the descriptor behind a SOCKET only while the session is open and the value is in the
// table; otherwise it sets the last error and returns SOCKET_ERROR.
int SocketDescriptor(SOCKET s) {
  Session& session = TheSession();
  std::lock_guard lock(session.mutex);
  if (session.startups == 0) return FailWinsockCall(WSANOTINITIALISED);
  // The bound check keeps a SOCKET past int range from being narrowed: 2^32 + 3 could otherwise
  // become 3 and match a real socket.
  const auto found =
      s <= static_cast<SOCKET>(INT32_MAX) ? session.sockets.find(static_cast<int>(s)) : session.sockets.end();
  if (found == session.sockets.end()) return FailWinsockCall(WSAENOTSOCK);
  return *found;
}

// Does not check the startup count; the SOCKET value is the descriptor itself.
SOCKET AddOpenSocket(int fd) {
  Session& session = TheSession();
  std::lock_guard lock(session.mutex);
  session.sockets.insert(fd);
  return static_cast<SOCKET>(fd);
}

// True only when s was in the table, so a second remove of the same socket gives false.
bool RemoveOpenSocket(SOCKET s) {
  Session& session = TheSession();
  std::lock_guard lock(session.mutex);
  return s <= static_cast<SOCKET>(INT32_MAX) && session.sockets.erase(static_cast<int>(s)) == 1;
}

}  // namespace wqplat

using namespace wqplat;

// Versions compare by swapping bytes so that major is high: a 3.0 request (0x0003) becomes 0x0300,
// which is above 0x0202, so 2.2 is granted; 1.0 becomes 0x0100, which is below 1.1, and is
// refused. Errors are returned directly and leave the last error alone.
int WSAStartup(WORD version_requested, LPWSADATA data) {
  // Versions compare as major.minor; the lower of the request and 2.2 is
  // granted.
  const auto ordinal = [](WORD version) { return (version & 0xFF) << 8 | version >> 8; };
  if (ordinal(version_requested) < ordinal(MAKEWORD(1, 1))) return WSAVERNOTSUPPORTED;
  if (!data) return WSAEFAULT;
  *data = WSADATA{};
  data->wVersion = ordinal(version_requested) > ordinal(kHighestVersion) ? kHighestVersion : version_requested;
  data->wHighVersion = kHighestVersion;
  std::strcpy(data->szDescription, "WinSock 2.0");
  std::strcpy(data->szSystemStatus, "Running");
  Session& session = TheSession();
  std::lock_guard lock(session.mutex);
  ++session.startups;
  return 0;
}

int WSACleanup() {
  Session& session = TheSession();
  std::vector<int> orphans;
  {
    std::lock_guard lock(session.mutex);
    if (session.startups == 0) return FailWinsockCall(WSANOTINITIALISED);
    // Nested startups each need their own cleanup; only the one that brings the count to zero goes
    // on to close sockets.
    if (--session.startups > 0) return 0;
    // The table is copied out and cleared under the lock, and the sockets are closed only after it
    // is released.
    orphans.assign(session.sockets.begin(), session.sockets.end());
    session.sockets.clear();
  }
  // The last cleanup ends the session: its sockets are closed, as Windows
  // resets them.
  StopSocketEvents();
  for (int fd : orphans) CloseSocket(fd);
  return 0;
}
