/*
 * Exercises the network handle table and its connections on a network that NetWorkFixture has
 * already started, calling the handles' functions directly and through socket events. Loopback
 * peers, whose far end stays with the test, check the wire format: a 4-byte little-endian length,
 * then that many payload bytes. Whatever is queued between two sends goes out as one message. The
 * tests cover how handles encode and reuse slots, and the refusal of invalid or wrong-kind
 * handles. They also cover a full table, failing accepts, connect and close events, the close-time
 * drain on the virtual clock, the size limit, split headers, send errors, short sends and
 * shutdown.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/window/window_system_state.h"
#include "network_fixture.h"
#include "short_sends.h"

namespace {

using wqtest::MessagePattern;

class NetWorkHandlesTest : public wqtest::NetWorkFixture {};

// Builds the length header as the wire carries it, low byte first: 7 gives the bytes 07 00 00 00.
std::string LittleEndianLength(std::uint32_t length) {
  return std::string{static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(length >> 16),
                     static_cast<char>(length >> 24)};
}

TEST_F(NetWorkHandlesTest, HandlesCarryKindCheckAndSlot) {
  NetWorkConnection* first = NewNetWorkConnection(0);
  NetWorkConnection* second = NewNetWorkConnection(0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // In the handles shown here the top bits are 0x3, a check value starts at bit 16 and the slot
  // index is in the low bits: slot 0 with check 0, then slot 1 with check 1, then slot 0 again
  // with check 2 once its record is freed.
  EXPECT_EQ(first->handle, 0x30000000);
  EXPECT_EQ(second->handle, 0x30010001);
  EXPECT_EQ(g_netWork.count, 2);
  EXPECT_EQ(FindNetWorkConnection(second->handle, 0), second);

  // Kept from before the delete so the old handle can be looked up after its slot is reused; a
  // handle that names the right slot with an old check value must not resolve.
  const int stale = first->handle;
  DeleteNetWorkConnection(first);
  NetWorkConnection* reused = NewNetWorkConnection(0);
  ASSERT_NE(reused, nullptr);
  EXPECT_EQ(reused->handle, 0x30020000) << "the freed slot comes back with a new check value";
  EXPECT_EQ(FindNetWorkConnection(stale, 0), nullptr);
}

TEST_F(NetWorkHandlesTest, InvalidHandlesAreRefusedAndLogged) {
  NetWorkConnection* other = NewNetWorkConnection(1);
  ASSERT_NE(other, nullptr);
  // The list covers -1 and 0, slot 8193 past the 8192-slot table, another value in the top bits,
  // slot 0 with check value 1, and a live record of kind 1, which these three functions refuse.
  const int invalid[] = {-1, 0, 0x30000000 | 8193, 0x20000000, 0x30010000, other->handle};
  for (int handle : invalid) {
    EXPECT_EQ(RecvSocket(handle), -1) << std::hex << handle;
    EXPECT_EQ(SendSocket(handle), -1) << std::hex << handle;
    EXPECT_EQ(CloseNetWorkHandle(handle), -1) << std::hex << handle;
  }
  // Only RecvSocket and SendSocket are checked for the invalid-handle log line;
  // CloseNetWorkHandle's refusal is checked by its return value alone.
  const std::string log = LogText();
  EXPECT_NE(log.find("有効なネットワークハンドルではありません in RecvSocket"), std::string::npos);
  EXPECT_NE(log.find("有効なネットワークハンドルではありません in SendSocket"), std::string::npos);

  // CloseNetWorkSocket refuses any handle while started is clear; the flag is set again so the
  // same call then closes the kind-1 record.
  g_netWork.started = 0;
  EXPECT_EQ(CloseNetWorkSocket(other->handle), -1) << "the network is not started";
  g_netWork.started = 1;
  EXPECT_EQ(CloseNetWorkSocket(other->handle), 0);
}

TEST_F(NetWorkHandlesTest, NoFreeSlotRefusesTheConnection) {
  // Fills every slot; the next request fails and writes nothing into slots[8192], the entry just
  // past the last usable one.
  for (int i = 0; i < 8192; ++i) ASSERT_NE(NewNetWorkConnection(0), nullptr) << i;
  EXPECT_EQ(NewNetWorkConnection(0), nullptr);
  EXPECT_EQ(g_netWork.count, 8192);
  EXPECT_EQ(g_netWork.slots[8192], nullptr);

  // A peer waiting on the fixture's listener makes AcceptNetWork find a pending connection and
  // refuse it for want of a slot.
  SOCKET peer = wqtest::ConnectToLoopback(port_);
  ASSERT_NE(peer, INVALID_SOCKET);
  EXPECT_EQ(AcceptNetWork(), -1);
  EXPECT_NE(LogText().find("空きソケットデータがなかったので accept を拒否しました"), std::string::npos);
  closesocket(peer);
}

TEST_F(NetWorkHandlesTest, AcceptFailuresLeaveNoHandle) {
  const SOCKET listener = g_netWork.listenSocket;
  // AcceptNetWork returns -1 with no listening socket; the real one is put back for the steps that
  // follow.
  g_netWork.listenSocket = INVALID_SOCKET;
  EXPECT_EQ(AcceptNetWork(), -1) << "no listening socket";
  g_netWork.listenSocket = listener;

  // WSAAsyncSelect left the listener non-blocking, so accept with no peer waiting fails with
  // WSAEWOULDBLOCK (10035), and the code appears in the log.
  EXPECT_EQ(AcceptNetWork(), -1) << "nothing is pending";
  EXPECT_NE(LogText().find("ネットワークログ。acceptに失敗しました[10035]"), std::string::npos);
  EXPECT_EQ(g_netWork.count, 0);

  SOCKET peer = wqtest::ConnectToLoopback(port_);
  ASSERT_NE(peer, INVALID_SOCKET);
  g_netWork.window = nullptr;  // nowhere to post the accepted socket's events
  // With a null window, WSAAsyncSelect on the accepted socket fails with WSAEINVAL (10022); the
  // new socket must then go without taking a slot or raising the count.
  EXPECT_EQ(AcceptNetWork(), -1);
  g_netWork.window = window_;
  EXPECT_NE(LogText().find("ネットワークログ。WSAAsyncSelectのエラー in AcceptNetWork[10022]"), std::string::npos);
  EXPECT_EQ(g_netWork.count, 0);
  EXPECT_EQ(g_netWork.slots[0], nullptr);
  // The accepted socket was closed: the peer sees the end.
  ASSERT_EQ(WSAAsyncSelect(peer, window_, 0, 0), 0);
  char byte;
  int received;
  // WSAAsyncSelect with no events stops notifications but leaves the peer non-blocking, so recv is
  // polled: WSAEWOULDBLOCK means nothing yet and 0 means the end arrived, with five seconds as the
  // bound.
  const DWORD start = GetTickCount();
  while ((received = recv(peer, &byte, 1, 0)) == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK &&
         GetTickCount() - start < 5000) {
    Sleep(1);
  }
  EXPECT_EQ(received, 0);
  closesocket(peer);
}

TEST_F(NetWorkHandlesTest, ConnectAndCloseEventsSetTheConnectedState) {
  struct Case {
    LPARAM event;
    std::uint32_t connectedBefore;
    std::uint32_t connected;
    std::uint32_t closed;
  };
  // A refused connect leaves the record neither connected nor closed; a close clears connected and
  // sets closed.
  const Case cases[] = {
      {WSAMAKESELECTREPLY(FD_CONNECT, 0), 0, 1, 0},
      {WSAMAKESELECTREPLY(FD_CONNECT, WSAECONNREFUSED), 0, 0, 0},
      {WSAMAKESELECTREPLY(FD_CLOSE, 0), 1, 0, 1},
  };
  // No real socket: HandleSocketEvent matches the record by this value alone and returns 1 on a
  // match (an unknown socket gives 0, as a later test shows).
  constexpr SOCKET kSocket = 4242;
  for (const Case& c : cases) {
    NetWorkConnection* connection = NewNetWorkConnection(0);
    ASSERT_NE(connection, nullptr);
    connection->socket = kSocket;
    connection->connected = c.connectedBefore;
    EXPECT_EQ(HandleSocketEvent(c.event, kSocket), 1) << std::hex << c.event;
    EXPECT_EQ(connection->connected, c.connected) << std::hex << c.event;
    EXPECT_EQ(connection->closed, c.closed) << std::hex << c.event;
    DeleteNetWorkConnection(connection);
  }
}

// Closing a connection whose peer never reads gives up on what is queued
// once the drain time is over, also when the millisecond clock wraps
// meanwhile, and does not wait at all while the program is quitting.
TEST_F(NetWorkHandlesTest, ClosingGivesUpOnAPeerThatNeverReads) {
  struct Case {
    std::uint64_t msBeforeClockWrap;
    int quitting;
    std::uint64_t minMs;
    std::uint64_t maxMs;
  };
  const Case cases[] = {
      {600000, 0, 1000, 1100},
      {200, 0, 1000, 1100},
      {600000, 1, 0, 10},
  };
  WqControlEnableVirtualClock(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.msBeforeClockWrap << " ms before the wrap, quitting " << c.quitting);
    SOCKET peer;
    NetWorkConnection* connection = AttachLoopbackPeer(0, &peer);
    ASSERT_NE(connection, nullptr);
    Queue(connection, std::string(32 << 20, 'q'));  // more than both socket buffers hold

    // Puts the virtual clock msBeforeClockWrap ms before the next multiple of 2^31 ms: from 5000
    // ms with 200, the target is 2147483448 ms. When the clock is already closer than that to the
    // boundary, the following boundary is used, so the advance is never negative.
    constexpr std::uint64_t kWrapMs = std::uint64_t{1} << 31;
    const std::uint64_t nowMs = WqControlGetVirtualClockUs() / 1000;
    std::uint64_t targetMs = (nowMs / kWrapMs + 1) * kWrapMs - c.msBeforeClockWrap;
    if (targetMs < nowMs) targetMs += kWrapMs;
    WqControlAdvanceVirtualClock((targetMs - nowMs) * 1000);

    // Quitting skips the drain; the flag is cleared right after the close so the next case and the
    // next test start with it off.
    WindowSystem().quit = c.quitting;
    const std::uint64_t startUs = WqControlGetVirtualClockUs();
    // The peer never reads and 32 MiB cannot fit in the socket buffers, so the close can end only
    // by giving up: between 1000 and 1100 ms of virtual time when not quitting.
    EXPECT_EQ(CloseNetWorkHandle(connection->handle), 0);
    const std::uint64_t elapsedMs = (WqControlGetVirtualClockUs() - startUs) / 1000;
    WindowSystem().quit = 0;
    EXPECT_GE(elapsedMs, c.minMs);
    EXPECT_LE(elapsedMs, c.maxMs);
    EXPECT_EQ(g_netWork.count, 0);
    closesocket(peer);
  }
}

TEST_F(NetWorkHandlesTest, ALengthBeyondTheLimitSetsTheErrorFlagOnly) {
  SOCKET peer;
  NetWorkConnection* connection = AttachLoopbackPeer(0, &peer);
  ASSERT_NE(connection, nullptr);
  // One past the limit; the log line below shows the limit to be 67108864 bytes.
  const std::string hostile = LittleEndianLength(kMaxNetWorkMessageSize + 1) + "payload";
  ASSERT_EQ(send(peer, hostile.data(), static_cast<int>(hostile.size()), 0), static_cast<int>(hostile.size()));
  ASSERT_TRUE(PumpUntil([&] { return connection->error != 0; }));
  // The length is refused before any buffer is sized for it, and the error flag then makes
  // RecvSocket refuse the handle.
  EXPECT_EQ(connection->receiveRing.capacity, 0) << "nothing was allocated for the hostile length";
  EXPECT_EQ(connection->receivedComplete, 0u);
  EXPECT_EQ(RecvSocket(connection->handle), -1);
  const std::string log = LogText();
  EXPECT_NE(log.find("受信データのサイズが上限を超えています(データサイズ 67108865 byte)"), std::string::npos);
  EXPECT_NE(log.find("このネットワークハンドルにはエラーが発生しています in RecvSocket"), std::string::npos);

  // With the close flag 1, the per-frame processing removes handles in error.
  ProcessNetWorkMessages(1);
  EXPECT_EQ(g_netWork.count, 0) << "a handle in error is closed by the per-frame processing";
  closesocket(peer);
}

TEST_F(NetWorkHandlesTest, AMessageOfExactlyTheLimitIsAccepted) {
  SOCKET peer;
  NetWorkConnection* connection = AttachLoopbackPeer(0, &peer);
  ASSERT_NE(connection, nullptr);
  const std::string header = LittleEndianLength(kMaxNetWorkMessageSize);
  ASSERT_EQ(send(peer, header.data(), 4, 0), 4);
  // Once the 4-byte header is read, the whole payload is outstanding and the ring has grown to
  // hold it, though no payload byte was sent.
  ASSERT_TRUE(PumpUntil([&] { return connection->receiveRemaining == kMaxNetWorkMessageSize; }));
  EXPECT_EQ(connection->error, 0u);
  EXPECT_GE(connection->receiveRing.capacity, static_cast<int>(kMaxNetWorkMessageSize));
  closesocket(peer);
}

TEST_F(NetWorkHandlesTest, APeerStoppingInsideAHeaderDoesNotHoldUpDispatching) {
  SOCKET peer;
  NetWorkConnection* connection = AttachLoopbackPeer(0, &peer);
  ASSERT_NE(connection, nullptr);
  const std::string message = LittleEndianLength(3) + "xyz";
  // Two of the four header bytes; the handle keeps them and waits for the rest.
  ASSERT_EQ(send(peer, message.data(), 2, 0), 2);
  ASSERT_TRUE(PumpUntil([&] { return connection->receiveHeaderHeld == 2; }));
  // Nothing more arrives: each pass returns at once.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ProcessNetWorkMessages(0), 0);

  // The last two header bytes and the 3-byte payload in one send.
  ASSERT_EQ(send(peer, message.data() + 2, 5, 0), 5);
  ASSERT_TRUE(PumpUntil([&] { return connection->receivedComplete == 3; }));
  EXPECT_EQ(TakeReceived(connection), "xyz");

  // A peer that leaves in the middle of a header is closed with nothing
  // to read.
  ASSERT_EQ(send(peer, message.data(), 1, 0), 1);
  ASSERT_EQ(closesocket(peer), 0);
  // Close flag 1 removes the record because a partial header leaves no complete bytes to read,
  // unlike a close with data still waiting.
  ASSERT_TRUE(PumpUntil([] { return g_netWork.count == 0; }, 1));
}

TEST_F(NetWorkHandlesTest, ASendErrorSetsTheErrorFlagAndFails) {
  SOCKET peer;
  NetWorkConnection* connection = AttachLoopbackPeer(0, &peer);
  ASSERT_NE(connection, nullptr);
  // Shutting down our own sending side makes the next send fail with WSAESHUTDOWN (10058).
  ASSERT_EQ(shutdown(connection->socket, SD_SEND), 0);
  Queue(connection, "lost");
  EXPECT_EQ(SendSocket(connection->handle), -1);
  EXPECT_EQ(connection->error, 1u);
  EXPECT_NE(LogText().find("ネットワークログ。送信に失敗しました[10058]"), std::string::npos);
  // The error flag stays set, so a second send is refused with the error-handle log line instead.
  EXPECT_EQ(SendSocket(connection->handle), -1);
  EXPECT_NE(LogText().find("このネットワークハンドルにはエラーが発生しています in SendSocket"), std::string::npos);
  closesocket(peer);
}

TEST_F(NetWorkHandlesTest, EverythingQueuedGoesAsOneMessage) {
  SOCKET peer;
  NetWorkConnection* connection = AttachLoopbackPeer(0, &peer);
  ASSERT_NE(connection, nullptr);
  // Two queued pieces of 3 and 4 bytes go out as one header for 7 and 7 payload bytes, 11 bytes in
  // all.
  Queue(connection, "abc");
  Queue(connection, "defg");
  ASSERT_EQ(SendSocket(connection->handle), 0);
  EXPECT_EQ(connection->sendRing.held, 0);
  EXPECT_EQ(SendSocket(connection->handle), 0) << "an empty queue sends nothing";

  EXPECT_EQ(ReceiveExactly(peer, 11), LittleEndianLength(7) + "abcdefg");
  closesocket(peer);
}

// Sends that take a piece of the length header carry on where the last one
// stopped, in the header and in the payload alike.
TEST_F(NetWorkHandlesTest, ShortSendsContinueWhereTheyStopped) {
  SOCKET peer;
  NetWorkConnection* connection = AttachLoopbackPeer(0, &peer);
  ASSERT_NE(connection, nullptr);
  const std::string message = MessagePattern(300);
  Queue(connection, message);
  {
    // While this lives, each send takes 1, 2, 3, 1, ... bytes. The 304-byte frame goes out as 1
    // and 2 header bytes, then the last header byte with 2 payload bytes, and so on. SendSocket
    // returning 0 with nothing left shows it carried on across every piece. The block ends short
    // sends before the peer reads.
    wqtest::ShortSends shortSends;
    ASSERT_EQ(SendSocket(connection->handle), 0);
  }
  EXPECT_EQ(connection->sendRing.held, 0);
  EXPECT_EQ(connection->sendHeaderRemaining, 0u);
  EXPECT_EQ(connection->sendPayloadRemaining, 0u);

  EXPECT_EQ(ReceiveExactly(peer, 4), LittleEndianLength(300));
  EXPECT_TRUE(ReceiveExactly(peer, message.size()) == message) << "the payload differs";
  closesocket(peer);
}

TEST_F(NetWorkHandlesTest, TheOtherKindRecordsReadiness) {
  SOCKET peer;
  // Kind 1 only records readiness: writable once connected, readable when data waits, with nothing
  // copied into its ring.
  NetWorkConnection* connection = AttachLoopbackPeer(1, &peer);
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return connection->writable != 0; }));
  ASSERT_EQ(send(peer, "x", 1, 0), 1);
  ASSERT_TRUE(PumpUntil([&] { return connection->readable != 0; }));
  EXPECT_EQ(connection->receiveRing.held, 0) << "this kind keeps no data";

  // RecvSocket and CloseNetWorkHandle refuse this kind; CloseNetWorkSocket is the close that
  // removes it.
  EXPECT_EQ(RecvSocket(connection->handle), -1);
  EXPECT_EQ(CloseNetWorkHandle(connection->handle), -1);
  EXPECT_EQ(CloseNetWorkSocket(connection->handle), 0);
  EXPECT_EQ(g_netWork.count, 0);
  closesocket(peer);
}

TEST_F(NetWorkHandlesTest, AnEventForAnUnknownSocketIsLogged) {
  // 12345 matches no record: the event returns 0 and is logged as a communication error.
  EXPECT_EQ(HandleSocketEvent(WSAMAKESELECTREPLY(FD_READ, 0), 12345), 0);
  EXPECT_NE(LogText().find("通信エラー No.1"), std::string::npos);
}

TEST_F(NetWorkHandlesTest, ShutdownClosesEverythingAndEndsTheSession) {
  SOCKET peers[2];
  ASSERT_NE(AttachLoopbackPeer(0, &peers[0]), nullptr);
  ASSERT_NE(AttachLoopbackPeer(1, &peers[1]), nullptr);
  // A start-up of the test's own keeps the peers' sockets open.
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  // ShutdownNetWork closes records of both kinds, destroys the network window and clears started.
  EXPECT_EQ(ShutdownNetWork(), 0);
  EXPECT_EQ(g_netWork.count, 0);
  EXPECT_EQ(g_netWork.started, 0);
  EXPECT_FALSE(IsWindow(window_));
  for (SOCKET peer : peers) {
    char byte;
    EXPECT_EQ(recv(peer, &byte, 1, 0), 0) << "the peer sees the close";
  }
  const std::string log = LogText();
  EXPECT_NE(log.find("ネットワーク関連の終了処理を行います"), std::string::npos);
  EXPECT_NE(log.find("ネットワーク関連の終了処理は完了しました"), std::string::npos);
  for (SOCKET peer : peers) closesocket(peer);
  // This cleanup balances the test's own start-up; the next one fails because ShutdownNetWork
  // already ended the fixture's.
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR) << "the network's own start-up was ended";

  // TearDown calls ShutdownNetWork once more, which this shows to be harmless.
  EXPECT_EQ(ShutdownNetWork(), 0) << "a second shutdown does nothing";
}

}  // namespace
