// Asking an X display once, without a word on stderr, whether this program
// may use it, and telling why not.
#include "user32/x11_display_probe.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace wqplat {
namespace {

// The server's reason for a refusal is written by libxcb itself straight to
// descriptor 2, once for every attempt, and Xlib adds nothing that says
// more. For the one attempt made here descriptor 2 points at a memory file;
// what lands there is the server's reason, or output of another thread
// written in the same moment, which is passed on.
class CaughtStandardError {
 public:
  CaughtStandardError() {
    std::fflush(stderr);
    sink_ = memfd_create("x11-refusal", MFD_CLOEXEC);
    saved_ = sink_ >= 0 ? dup(STDERR_FILENO) : -1;
    if (saved_ >= 0 && dup2(sink_, STDERR_FILENO) < 0) Close(saved_);
  }
  ~CaughtStandardError() {
    Restore();
    Close(sink_);
  }
  CaughtStandardError(const CaughtStandardError&) = delete;
  CaughtStandardError& operator=(const CaughtStandardError&) = delete;

  // Ends the catching; what was written meanwhile.
  std::string Release() {
    Restore();
    std::string caught;
    if (sink_ < 0 || lseek(sink_, 0, SEEK_SET) != 0) return caught;
    char buffer[512];
    for (ssize_t got; (got = read(sink_, buffer, sizeof buffer)) > 0;) caught.append(buffer, got);
    return caught;
  }

 private:
  static void Close(int& descriptor) {
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
  }
  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    Close(saved_);
  }

  int sink_ = -1;
  int saved_ = -1;
};

// The server's reason ends in a line feed, and libxcb adds another.
std::string OneLine(std::string text) {
  for (char& each : text) {
    if (each == '\n' || each == '\r') each = ' ';
  }
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

}  // namespace

X11Probe ProbeX11Display(const char* display) {
  X11Probe probe;
  char* host = nullptr;
  int number = 0;
  if (xcb_parse_display(display, &host, &number, &probe.screen) == 0) {
    probe.answer = X11Answer::kNotADisplayName;
    return probe;
  }
  std::free(host);

  CaughtStandardError caught;
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(display, &screen);
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  const std::string said = caught.Release();

  if (error == 0) {
    probe.answer = X11Answer::kAccepted;
    if (!said.empty()) std::fwrite(said.data(), 1, said.size(), stderr);
  } else if (error == XCB_CONN_CLOSED_INVALID_SCREEN) {
    probe.answer = X11Answer::kNoSuchScreen;
  } else if (error == XCB_CONN_CLOSED_PARSE_ERR) {
    probe.answer = X11Answer::kNotADisplayName;
  } else if (std::string reason = OneLine(said); !reason.empty()) {
    probe.answer = X11Answer::kRefused;
    probe.refusal = std::move(reason);
  }
  return probe;
}

void TellUnusableX11Display(const char* display, const X11Probe& probe) {
  std::string line = std::string("No usable display: ");
  switch (probe.answer) {
    case X11Answer::kRefused: {
      const char* key_file = std::getenv("XAUTHORITY");
      const bool named = key_file != nullptr && *key_file != '\0';
      line += std::string("the X display \"") + display +
              "\" refused the connection because this program is not authorised to use it (the server says \"" +
              probe.refusal + "\"); its key is looked for in " +
              (named ? "\"" + std::string(key_file) + "\", the file XAUTHORITY names"
                     : std::string("~/.Xauthority, XAUTHORITY being unset")) +
              ".";
      break;
    }
    case X11Answer::kNoSuchScreen:
      line += std::string("the X display \"") + display + "\" names screen " + std::to_string(probe.screen) +
              ", which its server does not have.";
      break;
    case X11Answer::kNotADisplayName: line += std::string("DISPLAY=\"") + display + "\" names no X display."; break;
    case X11Answer::kNoServer:
    case X11Answer::kAccepted: line += std::string("no X server answers at \"") + display + "\"."; break;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace wqplat
