// Xlib's XGetGeometry replaced in the test executable: every caller in the
// process, the GL driver included, reaches it through this definition,
// which forwards to the real one and counts the questions about the window
// being watched.
#include "window_size_questions.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>

namespace {

std::atomic<std::uint64_t> g_watched{0};
std::atomic<int> g_asked{0};

}  // namespace

extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y, unsigned* width,
                               unsigned* height, unsigned* border, unsigned* depth) {
  using RealGetGeometry =
      Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
  static const auto real_get_geometry = reinterpret_cast<RealGetGeometry>(dlsym(RTLD_NEXT, "XGetGeometry"));
  if (drawable != 0 && drawable == g_watched) ++g_asked;
  return real_get_geometry(display, drawable, root, x, y, width, height, border, depth);
}

namespace wqtest {

WindowSizeQuestions::WindowSizeQuestions(std::uint64_t x_window) {
  g_asked = 0;
  g_watched = x_window;
}

WindowSizeQuestions::~WindowSizeQuestions() { g_watched = 0; }

int WindowSizeQuestions::asked() const { return g_asked; }

}  // namespace wqtest
