// One line for each kind of X error the program meets.
#include "user32/x11_error_report.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

// Last: Xlib's inside view of the display, for the names of its
// extensions, defines min and max as macros.
#include <X11/Xlibint.h>

namespace wqplat {
namespace {

// Core requests have the major codes below this; extensions' above.
constexpr int kFirstExtensionRequest = 128;

// The name Xlib's error database gives `key` in `category`, or `fallback`.
std::string DatabaseText(Display* display, const char* category, const std::string& key, const std::string& fallback) {
  char text[128] = "";
  XGetErrorDatabaseText(display, category, key.c_str(), fallback.c_str(), text, sizeof text);
  return text;
}

// The request's name as Xlib's own report gives it: X_SetInputFocus, or
// GLX.X_GLXCreateContext, or the extension's name alone.
std::string RequestName(Display* display, const XErrorEvent& error) {
  if (error.request_code < kFirstExtensionRequest) {
    return DatabaseText(display, "XRequest", std::to_string(error.request_code), "an unknown request");
  }
  for (const _XExtension* extension = display->ext_procs; extension != nullptr; extension = extension->next) {
    if (extension->codes.major_opcode == error.request_code && extension->name != nullptr) {
      const std::string request = std::string(extension->name) + "." + std::to_string(error.minor_code);
      return DatabaseText(display, "XRequest", request, extension->name);
    }
  }
  return "a request of an extension";
}

}  // namespace

void ReportX11ErrorOnce(Display* display, const XErrorEvent& error) {
  static std::mutex lock;
  static auto* const told = new std::set<std::tuple<int, int, int>>;  // errors may come during exit
  {
    std::lock_guard hold(lock);
    if (!told->emplace(error.error_code, error.request_code, error.minor_code).second) return;
  }
  char error_text[128] = "";
  XGetErrorText(display, error.error_code, error_text, sizeof error_text);
  std::fprintf(stderr,
               "The X display refused the request %s (%d.%d) with the error %s (%d), resource 0x%lx; the program "
               "goes on.\n",
               RequestName(display, error).c_str(), error.request_code, error.minor_code, error_text, error.error_code,
               error.resourceid);
}

}  // namespace wqplat
