// The process's X connections are known from their set-up to their end,
// whichever ends first: a display given up cuts every one open and every
// one made after, and the program knows when it has none. Each case runs in
// a process of its own, as a cut lasts for the process's life.
#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/child_process.h"
#include "support/extra_x_display.h"
#include "support/temp_dir.h"
#include "user32/x11_connection_sockets.h"

namespace {

constexpr char kErrorFileSwitch[] = "WQ_TEST_ERROR_FILE";

bool Open(xcb_connection_t* connection) { return xcb_connection_has_error(connection) == 0; }

// Whether the connection's socket has been shut down under it.
bool Cut(xcb_connection_t* connection) {
  pollfd watched{xcb_get_file_descriptor(connection), POLLRDHUP, 0};
  return poll(&watched, 1, 0) == 1 && (watched.revents & (POLLHUP | POLLRDHUP)) != 0;
}

// The oldest of three connections ends first; a cut then reaches both that
// are left.
WQ_CHILD_PROCESS(CutAfterTheOldestEnded) {
  std::array<xcb_connection_t*, 3> connections{};
  for (xcb_connection_t*& each : connections) {
    each = xcb_connect(nullptr, nullptr);
    if (!Open(each)) return 2;
  }
  xcb_disconnect(connections[0]);
  wqplat::CutX11Connections();
  return Cut(connections[1]) && Cut(connections[2]) ? 0 : 1;
}

// A connection made after a cut is cut as it is made.
WQ_CHILD_PROCESS(ConnectionAfterACut) {
  wqplat::CutX11Connections();
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  return Open(connection) && !Cut(connection) ? 1 : 0;
}

// The program has connections while one is open: not before, nor after its
// end, nor after a set-up the server refused.
WQ_CHILD_PROCESS(ConnectionsWhileOneIsOpen) {
  if (wqplat::HasX11Connections()) return 1;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (!Open(connection)) return 2;
  if (!wqplat::HasX11Connections()) return 3;
  xcb_disconnect(connection);
  if (wqplat::HasX11Connections()) return 4;
  wqtest::ExtraXDisplay keyed({.access = wqtest::XAccess::kKeyHoldersOnly});
  if (keyed.name().empty()) return 2;
  xcb_connection_t* refused = xcb_connect(keyed.name().c_str(), nullptr);
  if (Open(refused)) return 2;
  xcb_disconnect(refused);
  return wqplat::HasX11Connections() ? 5 : 0;
}

// More connections at once than the program notes: said once on stderr.
WQ_CHILD_PROCESS(MoreConnectionsThanNoted) {
  const char* error_file = std::getenv(kErrorFileSwitch);
  if (error_file == nullptr || std::freopen(error_file, "w", stderr) == nullptr) return 2;
  for (int each = 0; each < 66; ++each) {
    if (!Open(xcb_connect(nullptr, nullptr))) return 2;
  }
  std::fflush(stderr);
  return 0;
}

class X11ConnectionSockets : public testing::TestWithParam<const char*> {};

TEST_P(X11ConnectionSockets, AreKnownFromSetUpToEnd) { EXPECT_EQ(wqtest::RunChildProcess(GetParam(), {}), 0); }

INSTANTIATE_TEST_SUITE_P(Cases, X11ConnectionSockets,
                         testing::Values("CutAfterTheOldestEnded", "ConnectionAfterACut", "ConnectionsWhileOneIsOpen"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(X11ConnectionSocketsTest, MoreThanTheTableHoldsIsSaidOnce) {
  wqtest::TempDir folder;
  const std::string error_file = (folder.path() / "stderr").string();
  ASSERT_EQ(wqtest::RunChildProcess("MoreConnectionsThanNoted", {std::string(kErrorFileSwitch) + "=" + error_file}), 0);
  EXPECT_EQ(folder.ReadFile("stderr"),
            "The program has more than 64 connections to X servers at once: a display given up no longer cuts the "
            "newest ones.\n");
}

}  // namespace
