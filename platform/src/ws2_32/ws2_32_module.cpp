// ws2_32's exports: programs load this module at run time.
#include "kernel32/module_definition.h"
#include "platform/winsock.h"

namespace wqplat {

WQ_DEFINE_MODULE(kWs2_32Module, "ws2_32", WSAStartup, WSACleanup, WSAGetLastError, WSASetLastError, WSAAsyncSelect,
                 socket, bind, getsockname, listen, accept, connect, send, recv, sendto, recvfrom, shutdown,
                 closesocket, gethostbyname, gethostbyaddr, gethostname, htons, ntohs, inet_addr);

}  // namespace wqplat
