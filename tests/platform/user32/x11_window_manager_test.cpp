// Telling a running X window manager from one that has quit: only a running
// one keeps a window that names itself, so a check property left on the
// root by one that ended must not count (the program would then follow
// focus moves that nothing ever gives back).
#include <gtest/gtest.h>

// After GoogleTest, whose headers Xlib's macros (None, Bool) would break.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "support/extra_x_display.h"
#include "user32/x11_focus_keeper.h"

namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

void NameWindow(Display* display, Window on, Atom check, Window named) {
  const long value = static_cast<long>(named);  // 32-bit items go as longs
  XChangeProperty(display, on, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value),
                  1);
}

// On a display of the test's own, so that no other test meets the root's
// property.
TEST(X11WindowManagerTest, OnlyAManagerWhoseWindowNamesItselfRuns) {
  const wqtest::ExtraXDisplay server;
  ASSERT_FALSE(server.name().empty()) << "no X server started";
  Display* display = XOpenDisplay(server.name().c_str());
  ASSERT_NE(display, nullptr);
  // Requests naming the window that is gone fail as in the program, without
  // ending the test.
  const auto previous_handler = XSetErrorHandler(&IgnoreXError);
  const Window root = DefaultRootWindow(display);

  EXPECT_FALSE(wqplat::X11WindowManagerRuns(display)) << "no manager ever ran";

  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Window manager = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  NameWindow(display, root, check, manager);
  NameWindow(display, manager, check, manager);
  EXPECT_TRUE(wqplat::X11WindowManagerRuns(display)) << "a manager runs";

  // It no longer names itself.
  XDeleteProperty(display, manager, check);
  EXPECT_FALSE(wqplat::X11WindowManagerRuns(display)) << "the root names a window that does not name itself";

  // It quit, its window gone with it, the root's property left behind.
  XDestroyWindow(display, manager);
  XSync(display, False);
  EXPECT_FALSE(wqplat::X11WindowManagerRuns(display)) << "the root names a window that is gone";

  XSync(display, False);
  XSetErrorHandler(previous_handler);
  XCloseDisplay(display);
}

}  // namespace
