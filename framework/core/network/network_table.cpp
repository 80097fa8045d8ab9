// The table of network connections: finding, adding and deleting them, and stream transfers.
#include <cstdio>

#include "core/base/log_file.h"
#include "core/base/string_utils.h"
#include "core/base/tracked_allocator.h"
#include "core/network/network_handles.h"
#include "core/network/network_winsock.h"

NetWorkTable g_netWork;

namespace {

// Handle layout: bits 27 to 30 hold the kind (0x30000000 under this mask), bits 16 to 26 the
// check, bits 0 to 15 the slot index. For example, check 5 in slot 7 gives 0x30050007.
constexpr int kHandleKind = 0x30000000;
constexpr int kHandleKindMask = 0x78000000;
// The check is 11 bits and wraps after 2048 records, so a stale handle matches a new record in the
// same slot only after a multiple of 2048 allocations.
constexpr std::uint32_t kCheckMask = 0x7FF;
// The index mask allows up to 0xFFFF, so FindNetWorkConnection also checks the index against the
// slot count.
constexpr int kIndexMask = 0xFFFF;
// The last slot is never handed out.
constexpr int kUsableSlots = kNetWorkSlotCount - 1;

void EnsureListLinked() {
  // g_netWork starts zeroed, so a null head.next means the list has not been linked yet; it is
  // linked on the first new connection.
  if (g_netWork.head.next == nullptr) InitLinkedList(&g_netWork.head, &g_netWork.end);
}

}  // namespace

NetWorkConnection* FindNetWorkConnection(int handle, int streamKind) {
  // Negative handles, -1 included, and handles of another kind are rejected before any slot is
  // read.
  if (!g_netWork.started || handle < 0 || (handle & kHandleKindMask) != kHandleKind) return nullptr;
  const int index = handle & kIndexMask;
  if (index >= kNetWorkSlotCount) return nullptr;
  NetWorkConnection* connection = g_netWork.slots[index];
  // An empty slot, or a reused slot whose check differs, turns a stale handle away.
  if (connection == nullptr || connection->check != ((static_cast<std::uint32_t>(handle) >> 16) & kCheckMask)) {
    return nullptr;
  }
  // Only zero against nonzero is compared, so any nonzero kind matches any nonzero streamKind.
  if ((connection->kind == 0) != (streamKind == 0)) return nullptr;
  return connection;
}

NetWorkConnection* NewNetWorkConnection(std::uint32_t kind) {
  int index = 0;
  while (index < kUsableSlots && g_netWork.slots[index] != nullptr) ++index;
  // The search takes the lowest free slot; running out is logged as a refused accept.
  if (index == kUsableSlots) {
    LogWrite("空きソケットデータがなかったので accept を拒否しました \n");
    return nullptr;
  }
  // The record is zeroed, so its flags, rings and counters all start at 0.
  auto* connection = static_cast<NetWorkConnection*>(TrackedAllocZero(sizeof(NetWorkConnection), "", 0));
  if (connection == nullptr) {
    LogWrite("ソケット用のメモリの確保に失敗しました\n");
    return nullptr;
  }
  EnsureListLinked();
  // The record is linked at the tail of the list, tagged with its slot index.
  AppendListNode(g_netWork.end.prev, &connection->node, static_cast<std::uint32_t>(index), connection);
  connection->kind = kind;
  connection->valid = 1;
  connection->socket = INVALID_SOCKET;
  // One counter for all connections gives each new record the next check.
  connection->check = g_netWork.nextCheck++ & kCheckMask;
  // 0x3000 shifted by 16 is the kind bits 0x30000000; the check can reach at most 0x07FF0000, so
  // the two never overlap.
  connection->handle = static_cast<int>((connection->check | 0x3000) << 16) | index;
  g_netWork.slots[index] = connection;
  ++g_netWork.count;
  return connection;
}

int AttachNetWorkSocket(NetWorkConnection* connection, SOCKET socket) {
  connection->socket = socket;
  connection->connected = 1;
  // WSAAsyncSelect also puts the socket in non-blocking mode, which is why sends can return
  // WSAEWOULDBLOCK.
  const int result = CallWinsock<decltype(&WSAAsyncSelect)>("WSAAsyncSelect", socket, g_netWork.window,
                                                            kSocketEventMessage, LONG{FD_READ | FD_WRITE | FD_CLOSE});
  return result == SOCKET_ERROR ? -1 : 0;
}

void DeleteNetWorkConnection(NetWorkConnection* connection) {
  RingBufferFree(&connection->receiveRing);
  RingBufferFree(&connection->sendRing);
  RemoveListNode(&connection->node);
  // The slot comes from the handle's low bits. The socket itself is not closed here.
  g_netWork.slots[connection->handle & kIndexMask] = nullptr;
  --g_netWork.count;
  TrackedFree(connection);
}

int RunStreamTransfer(int handle, std::uint32_t NetWorkConnection::*guard, int (*transfer)(NetWorkConnection*),
                      const char* invalidLog, const char* errorLog) {
  NetWorkConnection* connection = FindNetWorkConnection(handle, 0);
  // An invalid handle or a handle in error returns whatever LogWrite returns.
  if (connection == nullptr) return LogWrite(invalidLog);
  if (connection->error) return LogWrite(errorLog);
  // A re-entered call returns 0 and does nothing; the outer call performs the transfer.
  if (connection->*guard) return 0;
  connection->*guard = 1;
  // Pending messages are dispatched first, with closeFlag 0, so no handle is closed while this
  // transfer uses it.
  ProcessNetWorkMessages(0);
  const int result = transfer(connection);
  // The guard is cleared only after the transfer, so the next call can run.
  connection->*guard = 0;
  return result;
}

int LogNetworkError(const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  FormatStringV(text, sizeof(text), format, args);
  va_end(args);
  const int lastError = CallWinsock<decltype(&WSAGetLastError)>("WSAGetLastError");
  // The WinSock error code follows the text in brackets.
  return LogWriteFormat("ネットワークログ。%s[%d]", text, lastError);
}
