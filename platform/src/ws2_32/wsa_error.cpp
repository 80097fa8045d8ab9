// The thread's WinSock error and its translation from errno.
#include "ws2_32/wsa_error.h"

#include <cerrno>

#include "platform/kernel32_base.h"
#include "platform/winsock.h"

namespace wqplat {

// Several errno values share one WinSock code. EAGAIN and EINPROGRESS both become would-block, so
// a call that cannot finish yet reports the same code either way. Any errno not listed becomes
// WSAEINVAL.
int WsaErrorFromErrno(int error) {
  switch (error) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case EAGAIN:
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case EPIPE: return WSAESHUTDOWN;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

// Stores the code in the thread's last-error slot, which WSAGetLastError reads back. It returns
// SOCKET_ERROR so that callers can return its result directly.
int FailWinsockCall(int wsa_error) {
  SetLastError(static_cast<DWORD>(wsa_error));
  return SOCKET_ERROR;
}

// Expects a negated errno on failure: -ECONNREFUSED sets WSAECONNREFUSED and gives SOCKET_ERROR,
// while zero or any positive result passes through unchanged.
int FinishWinsockCall(int result) { return result >= 0 ? result : FailWinsockCall(WsaErrorFromErrno(-result)); }

}  // namespace wqplat

using namespace wqplat;

// The WinSock error and GetLastError share one slot, so either setter changes what both getters
// see.
int WSAGetLastError() { return static_cast<int>(GetLastError()); }

void WSASetLastError(int error) { SetLastError(static_cast<DWORD>(error)); }
