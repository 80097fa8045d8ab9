/*
 * Checks the WSAAsyncSelect notices that are posted to a window. NextNotice polls the queue for
 * kSocketMessage and splits each message into socket, event and error. The tests cover when a
 * notice comes again: FD_READ after the next receive, FD_CLOSE only once earlier data is read,
 * FD_WRITE at first and after a send that would block, and FD_ACCEPT after the next accept. They
 * also cover connect outcomes, cancelling and the non-blocking mode the request leaves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/windows.h"
#include "platform/winsock.h"
#include "support/loopback_sockets.h"

namespace {

using wqtest::ConnectToLoopback;
using wqtest::ListenOnLoopback;
using wqtest::LoopbackAddress;

// PeekMessage filters on this message alone, so other window messages stay queued.
constexpr UINT kSocketMessage = WM_USER + 261;
constexpr DWORD kEventTimeoutMs = 5000;
// How long a message that must not come is waited for.
constexpr DWORD kQuietPeriodMs = 150;

struct SocketNotice {
  SOCKET socket;
  int event;
  int error;
};

class WinsockAsyncSelectTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.lpszClassName = "SocketNoticeWindow";
    // The result is not checked, so a class still registered by an earlier test does not stop this
    // one; the window creation is what gets asserted.
    RegisterClassExA(&window_class);
    window_ = CreateWindowExA(0, "SocketNoticeWindow", "", WS_POPUP, 0, 0, 16, 16, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { DestroyWindow(window_); }

  // The next socket message of the window, waiting up to the limit.
  std::optional<SocketNotice> NextNotice(DWORD limit_ms = kEventTimeoutMs) {
    const DWORD start = GetTickCount();
    MSG msg;
    while (!PeekMessageA(&msg, window_, kSocketMessage, kSocketMessage, PM_REMOVE)) {
      // Unsigned subtraction keeps the elapsed time right across a tick-count wrap: a start of
      // 4294967290 and a now of 10 give 16.
      if (GetTickCount() - start > limit_ms) return std::nullopt;
      Sleep(1);
    }
    // WSAGETSELECTEVENT takes the low word of lParam and WSAGETSELECTERROR the high word.
    return SocketNotice{msg.wParam, WSAGETSELECTEVENT(msg.lParam), WSAGETSELECTERROR(msg.lParam)};
  }

  void ExpectNotice(SOCKET s, int event, int error = 0) {
    const auto notice = NextNotice();
    ASSERT_TRUE(notice.has_value()) << "no event " << event;
    EXPECT_EQ(notice->socket, s);
    EXPECT_EQ(notice->event, event);
    EXPECT_EQ(notice->error, error);
  }

  void ExpectQuiet() {
    const auto notice = NextNotice(kQuietPeriodMs);
    EXPECT_FALSE(notice.has_value()) << "unexpected event " << notice->event;
  }

  // A connected pair: the server side accepted with the given events.
  void Connect(LONG server_events) {
    USHORT port = 0;
    listener_ = ListenOnLoopback(&port);
    ASSERT_NE(listener_, INVALID_SOCKET);
    client_ = ConnectToLoopback(port);
    ASSERT_NE(client_, INVALID_SOCKET);
    server_ = accept(listener_, nullptr, nullptr);
    ASSERT_NE(server_, INVALID_SOCKET);
    // The request is made on the accepted socket only after accept, and the client side gets none.
    ASSERT_EQ(WSAAsyncSelect(server_, window_, kSocketMessage, server_events), 0);
  }

  // Constructed with the fixture, before SetUp creates the window.
  wqtest::WinsockSession session_;
  HWND window_ = nullptr;
  SOCKET listener_ = INVALID_SOCKET;
  SOCKET client_ = INVALID_SOCKET;
  SOCKET server_ = INVALID_SOCKET;
};

TEST_F(WinsockAsyncSelectTest, ReadIsPostedOnceUntilTheNextReceive) {
  Connect(FD_READ | FD_CLOSE);
  ExpectQuiet();
  ASSERT_EQ(send(client_, "abc", 3, 0), 3);
  ExpectNotice(server_, FD_READ);
  ASSERT_EQ(send(client_, "def", 3, 0), 3);
  // The unread bytes from the first send already earned a notice, so more data posts none until a
  // receive.
  ExpectQuiet();

  char buffer[16];
  // Taking 2 of the 6 bytes leaves 4, so FD_READ is posted again; reading all 4 posts none.
  ASSERT_EQ(recv(server_, buffer, 2, 0), 2);
  ExpectNotice(server_, FD_READ);  // data is left
  ASSERT_EQ(recv(server_, buffer, sizeof(buffer), 0), 4);
  ExpectQuiet();
  // The request left the socket non-blocking, so an empty receive fails with WSAEWOULDBLOCK
  // instead of waiting.
  EXPECT_EQ(recv(server_, buffer, sizeof(buffer), 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
}

TEST_F(WinsockAsyncSelectTest, CloseComesOnlyAfterTheDataBeforeItWasRead) {
  Connect(FD_READ | FD_CLOSE);
  ASSERT_EQ(send(client_, "last words", 10, 0), 10);
  ASSERT_EQ(closesocket(client_), 0);
  ExpectNotice(server_, FD_READ);
  // FD_CLOSE is held back while the 10 bytes sent before the close are unread.
  ExpectQuiet();
  char buffer[16];
  ASSERT_EQ(recv(server_, buffer, sizeof(buffer), 0), 10);
  ExpectNotice(server_, FD_CLOSE, 0);
  EXPECT_EQ(recv(server_, buffer, sizeof(buffer), 0), 0);
  ExpectQuiet();
}

TEST_F(WinsockAsyncSelectTest, CloseAloneIsReportedWithoutReading) {
  // Without FD_READ the close is reported at once, although 6 bytes are still unread.
  Connect(FD_CLOSE);
  ASSERT_EQ(send(client_, "unread", 6, 0), 6);
  ASSERT_EQ(closesocket(client_), 0);
  ExpectNotice(server_, FD_CLOSE, 0);
  ExpectQuiet();
}

TEST_F(WinsockAsyncSelectTest, AResetIsReportedAsCloseWithItsError) {
  Connect(FD_READ | FD_CLOSE);
  // A peer that closes with data it never read resets the connection.
  ASSERT_EQ(send(server_, "unread", 6, 0), 6);
  char byte;
  // Peeking shows the 6 bytes reached the client and leaves them unread, so the close that follows
  // finds unread data.
  ASSERT_EQ(recv(client_, &byte, 1, MSG_PEEK), 1);
  ASSERT_EQ(closesocket(client_), 0);
  ExpectNotice(server_, FD_CLOSE, WSAECONNRESET);
  ExpectQuiet();
}

TEST_F(WinsockAsyncSelectTest, WriteIsPostedAtFirstAndAfterASendThatWouldBlock) {
  Connect(FD_WRITE);
  ExpectNotice(server_, FD_WRITE);
  ExpectQuiet();

  const std::vector<char> block(64 * 1024, 'x');
  int result;
  // Sends 64 KiB at a time until a send would block; only that failure arms FD_WRITE again.
  while ((result = send(server_, block.data(), static_cast<int>(block.size()), 0)) > 0) {
  }
  ASSERT_EQ(result, SOCKET_ERROR);
  ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  ExpectQuiet();

  std::vector<char> sink(256 * 1024);
  std::optional<SocketNotice> notice;
  // Drains the client 256 KiB at a time and looks for a notice for 10 ms between reads, until the
  // room those reads make brings FD_WRITE.
  while (!(notice = NextNotice(10))) {
    ASSERT_GT(recv(client_, sink.data(), static_cast<int>(sink.size()), 0), 0);
  }
  EXPECT_EQ(notice->socket, server_);
  EXPECT_EQ(notice->event, FD_WRITE);
}

TEST_F(WinsockAsyncSelectTest, AcceptedSocketsTakeOverTheListeningRequest) {
  USHORT port = 0;
  listener_ = ListenOnLoopback(&port);
  // The accepted socket takes over these events, which is why FD_READ and FD_WRITE are asked for
  // on the listener.
  ASSERT_EQ(WSAAsyncSelect(listener_, window_, kSocketMessage, FD_ACCEPT | FD_READ | FD_WRITE), 0);
  SOCKET first = ConnectToLoopback(port);
  ExpectNotice(listener_, FD_ACCEPT);
  SOCKET second = ConnectToLoopback(port);
  ExpectQuiet();  // not again before accept

  SOCKET accepted = accept(listener_, nullptr, nullptr);
  ASSERT_NE(accepted, INVALID_SOCKET);
  // The second pending connection and the accepted socket's writability.
  std::vector<int> seen;
  for (int i = 0; i < 2; ++i) {
    const auto notice = NextNotice();
    ASSERT_TRUE(notice.has_value());
    // Shifting the accepted socket's events 8 bits up keeps them apart from the listener's after
    // sorting.
    seen.push_back(notice->socket == listener_ ? notice->event : notice->event << 8);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<int>{FD_ACCEPT, FD_WRITE << 8}));
  char buffer[4];
  EXPECT_EQ(recv(accepted, buffer, sizeof(buffer), 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK) << "accepted socket is not non-blocking";
  for (SOCKET s : {first, second, accepted}) closesocket(s);
}

TEST_F(WinsockAsyncSelectTest, NonBlockingConnectReportsItsOutcome) {
  USHORT port = 0;
  listener_ = ListenOnLoopback(&port);
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(WSAAsyncSelect(s, window_, kSocketMessage, FD_CONNECT | FD_WRITE), 0);
  sockaddr_in address = LoopbackAddress(port);
  const int result = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  // A loopback connect may finish at once or report WSAEWOULDBLOCK; either way the outcome comes
  // as FD_CONNECT with no error, then FD_WRITE.
  if (result == SOCKET_ERROR) {
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  }
  ExpectNotice(s, FD_CONNECT, 0);
  ExpectNotice(s, FD_WRITE);
  closesocket(s);

  // With the listener closed the same port refuses, so FD_CONNECT carries WSAECONNREFUSED and no
  // FD_WRITE follows.
  closesocket(listener_);
  listener_ = INVALID_SOCKET;
  s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(WSAAsyncSelect(s, window_, kSocketMessage, FD_CONNECT | FD_WRITE), 0);
  connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  ExpectNotice(s, FD_CONNECT, WSAECONNREFUSED);
  ExpectQuiet();
  closesocket(s);
}

TEST_F(WinsockAsyncSelectTest, NoEventsCancelTheRequest) {
  Connect(FD_READ);
  // An event mask of 0 cancels the request, so the byte sent next posts nothing.
  ASSERT_EQ(WSAAsyncSelect(server_, window_, 0, 0), 0);
  ASSERT_EQ(send(client_, "x", 1, 0), 1);
  ExpectQuiet();
  // The socket stays non-blocking.
  char buffer[4];
  EXPECT_EQ(recv(server_, buffer, sizeof(buffer), 0), 1);
  EXPECT_EQ(recv(server_, buffer, sizeof(buffer), 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
}

TEST_F(WinsockAsyncSelectTest, AWindowIsRequiredForEvents) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_EQ(WSAAsyncSelect(s, nullptr, kSocketMessage, FD_READ), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  closesocket(s);
}

}  // namespace
