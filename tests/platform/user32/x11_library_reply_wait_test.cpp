// A reply wait that libxcb makes for itself (an extension's number, the
// longest request) and that meets a broken connection during a call on the
// display is not where the call is left: libxcb holds its own locks there,
// and has marked the question answered before storing the answer, so that
// leaving would have it free a reply it never had when the connection
// ends. The call runs on, and the connection ends cleanly.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <string>

#include "support/child_process.h"
#include "support/extra_x_display.h"
#include "support/x_connection_cutter.h"
#include "user32/x11_connection_loss.h"

namespace {

using Cutter = wqtest::XConnectionCutter;

// An extension nothing else here asks about, so the go-between cuts at
// libxcb's own question.
xcb_extension_t g_record = {"RECORD", 0};

struct LibraryWait {
  const char* name;
  // The extension whose question the connection breaks at.
  const char* extension;
  // What the call on the display asks of libxcb.
  void (*ask)(xcb_connection_t*);
};

const LibraryWait kLibraryWaits[] = {
    {"ExtensionNumber", "RECORD", [](xcb_connection_t* c) { xcb_get_extension_data(c, &g_record); }},
    // Asked through the extension that lifts the limit.
    {"LongestRequest", "BIG-REQUESTS", [](xcb_connection_t* c) { xcb_get_maximum_request_length(c); }},
};

constexpr char kWaitSwitch[] = "WQ_TEST_LIBRARY_WAIT";

// Run by the test below, the wait named by the switch: a connection of its
// own to the display, through a go-between that cuts it as libxcb asks
// about the extension inside a call on the display, then ended. 0 when the
// call ran to its end and the connection ended.
WQ_CHILD_PROCESS(LibraryWaitOnABrokenConnection) {
  const char* wanted = std::getenv(kWaitSwitch);
  const LibraryWait* wait = nullptr;
  for (const LibraryWait& each : kLibraryWaits) {
    if (wanted != nullptr && std::string(wanted) == each.name) wait = &each;
  }
  const char* display = std::getenv("DISPLAY");
  if (wait == nullptr || display == nullptr) return 2;
  Cutter cutter(display);
  if (cutter.display().empty()) return 2;
  wqplat::TellX11ConnectionLoss(cutter.display().c_str());
  xcb_connection_t* connection = xcb_connect(cutter.display().c_str(), nullptr);
  if (xcb_connection_has_error(connection) != 0) return 2;
  cutter.CutAtRequest({Cutter::kQueryExtension, Cutter::kAnyMinor, wait->extension});
  const bool ran = wqplat::CallOnDisplay([&] { wait->ask(connection); });
  if (xcb_connection_has_error(connection) == 0) return 2;
  // libxcb frees here the answers it holds.
  xcb_disconnect(connection);
  return ran ? 0 : 1;
}

class X11LibraryReplyWaitTest : public testing::TestWithParam<LibraryWait> {};

TEST_P(X11LibraryReplyWaitTest, ABrokenConnectionLeavesNoCallMidWait) {
  // The test's own, so that it ends however the child does.
  wqtest::ExtraXDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no X server started";
  const pid_t child =
      wqtest::StartChildProcess("LibraryWaitOnABrokenConnection",
                                {"DISPLAY=" + display.name(), std::string(kWaitSwitch) + "=" + GetParam().name});
  ASSERT_GT(child, 0);
  // A child held up on a lock libxcb kept is ended at the deadline.
  EXPECT_EQ(wqtest::WaitForChildProcess(child, std::chrono::seconds(60)), 0);
}

INSTANTIATE_TEST_SUITE_P(Waits, X11LibraryReplyWaitTest, testing::ValuesIn(kLibraryWaits),
                         [](const testing::TestParamInfo<LibraryWait>& info) { return info.param.name; });

}  // namespace
