// The X servers the tests run on never reset when their last client leaves:
// a test that connected in that moment would be refused, and SDL would go
// on without X.
#include <gtest/gtest.h>

// After GoogleTest, whose headers Xlib's macros (None, Bool) would break.
#include <X11/Xlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/extra_x_display.h"

namespace {

constexpr char kProbeAtom[] = "WQ_TEST_SERVER_RESET_PROBE";

// Whether the atom is known to the display's server; -1 without a display.
int AtomKnown(const std::string& display_name) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return -1;
  const bool known = XInternAtom(display, kProbeAtom, True) != 0;
  XCloseDisplay(display);
  return known ? 1 : 0;
}

// An atom outlives its client until the server resets, which it does as
// soon as its last client leaves unless it was told not to.
TEST(TestXServerResetTest, APrivateServerKeepsItsStateAfterItsLastClientLeaves) {
  wqtest::ExtraXDisplay server;
  ASSERT_FALSE(server.name().empty()) << "no Xvfb";
  Display* only_client = XOpenDisplay(server.name().c_str());
  ASSERT_NE(only_client, nullptr);
  XInternAtom(only_client, kProbeAtom, False);
  XCloseDisplay(only_client);
  EXPECT_EQ(AtomKnown(server.name()), 1);
}

// The suite's own server is shared with every test running beside this
// one, so it cannot be left clientless on purpose: its command line says
// how it was started (its lock file names its process).
TEST(TestXServerResetTest, TheSuiteServerIsToldNotToReset) {
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr);
  const std::string name = display;
  if (name.empty() || name.front() != ':') GTEST_SKIP() << "not a local display: " << name;
  const std::string number = name.substr(1, name.find('.') - 1);
  std::ifstream lock("/tmp/.X" + number + "-lock");
  long server = 0;
  if (!(lock >> server)) GTEST_SKIP() << "no lock file for " << name;
  std::ifstream command_line("/proc/" + std::to_string(server) + "/cmdline");
  const std::string arguments{std::istreambuf_iterator<char>(command_line), {}};
  if (arguments.rfind("Xvfb", 0) != 0 && arguments.find("/Xvfb") == std::string::npos) {
    GTEST_SKIP() << "the display is no virtual server of the suite's";
  }
  EXPECT_NE(arguments.find(std::string("-noreset") + '\0'), std::string::npos) << "Xvfb started without -noreset";
}

}  // namespace
