// Sending a stream connection's queued bytes as length-prefixed messages.
#include "core/base/log_file.h"
#include "core/network/network_handles.h"
#include "core/network/network_ring_span.h"
#include "core/network/network_winsock.h"

namespace {

// kMore: bytes went out (perhaps fewer than asked); kBlocked: the socket would block; kFailed: any
// other send error.
enum class Progress { kMore, kBlocked, kFailed };

// Sends what it can of the bytes; counts what went out.
Progress SendPiece(NetWorkConnection* connection, const unsigned char* bytes, int length, int* sent) {
  *sent = CallWinsock<decltype(&send)>("send", connection->socket, reinterpret_cast<const char*>(bytes), length, 0);
  // A short send or a send of 0 bytes counts as progress; SendMessages loops to send the rest.
  if (*sent >= 0) return Progress::kMore;
  *sent = 0;
  // Would-block is not an error: the rest stays queued until the next write event resumes sending.
  if (CallWinsock<decltype(&WSAGetLastError)>("WSAGetLastError") == WSAEWOULDBLOCK) return Progress::kBlocked;
  // A broken connection is not a message sent: the error is kept.
  connection->error = 1;
  // LogNetworkError appends the WinSock last error to the text.
  LogNetworkError("送信に失敗しました");
  return Progress::kFailed;
}

Progress SendHeader(NetWorkConnection* connection) {
  const std::uint32_t length = connection->sendMessageLength;
  // The length goes out little-endian: a length of 0x0102 is sent as the bytes 02 01 00 00.
  const unsigned char header[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                   static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
  int sent;
  const int remaining = static_cast<int>(connection->sendHeaderRemaining);
  // The header is rebuilt from sendMessageLength on each call, and header + 4 - remaining resumes
  // after the bytes already sent: with 3 remaining, sending starts at header[1].
  const Progress progress = SendPiece(connection, header + 4 - remaining, remaining, &sent);
  connection->sendHeaderRemaining -= static_cast<std::uint32_t>(sent);
  return progress;
}

Progress SendPayload(NetWorkConnection* connection) {
  RingBuffer* ring = &connection->sendRing;
  // One contiguous span from readOffset is sent, capped at this message's remaining payload, so
  // bytes queued after the message started stay for the next message. A payload that wraps the
  // ring takes two passes of the loop.
  const int length = std::min(RingHeldRun(ring), static_cast<int>(connection->sendPayloadRemaining));
  int sent;
  const Progress progress = SendPiece(connection, ring->data + ring->readOffset, length, &sent);
  // Only the bytes that actually went out leave the ring.
  ConsumeRingRead(ring, sent);
  connection->sendPayloadRemaining -= static_cast<std::uint32_t>(sent);
  return progress;
}

bool HasUnsentData(const NetWorkConnection* connection) {
  // Unsent data is a pending header or payload, or ring bytes waiting to form a new message.
  return connection->sendHeaderRemaining > 0 || connection->sendPayloadRemaining > 0 || connection->sendRing.held > 0;
}

int SendMessages(NetWorkConnection* connection) {
  // A short send is tried again until the socket would block: only that
  // re-arms the write event that resumes sending.
  while (connection->connected && HasUnsentData(connection)) {
    // Between messages, everything now in the ring becomes one message: 300 queued bytes go out as
    // 2C 01 00 00 and then 300 payload bytes. HasUnsentData guarantees the ring is not empty here,
    // so no zero-length message is formed.
    if (connection->sendHeaderRemaining == 0 && connection->sendPayloadRemaining == 0) {
      connection->sendMessageLength = static_cast<std::uint32_t>(connection->sendRing.held);
      connection->sendPayloadRemaining = connection->sendMessageLength;
      connection->sendHeaderRemaining = 4;
    }
    // The whole header is sent before any payload byte.
    const Progress progress = connection->sendHeaderRemaining > 0 ? SendHeader(connection) : SendPayload(connection);
    if (progress == Progress::kFailed) return -1;
    if (progress == Progress::kBlocked) return 0;
  }
  return 0;
}

}  // namespace

// Returns -1 only when a send fails. A blocked send returns 0 with the rest still queued.
int SendSocket(int handle) {
  return RunStreamTransfer(handle, &NetWorkConnection::sending, SendMessages,
                           "有効なネットワークハンドルではありません in SendSocket\n",
                           "このネットワークハンドルにはエラーが発生しています in SendSocket\n");
}
