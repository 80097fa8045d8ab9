// A second X display of the test's own: an Xvfb server on a free display
// number, for programs that must run on two displays at once, or that must
// be refused by one. The server ends with the object.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace wqtest {

// Whether the server also takes connections over TCP ("localhost:N",
// "[::1]:N"), besides its local socket (":N"), or over TCP alone.
enum class XListening { kLocalSocket, kAlsoTcp, kTcpOnly };
// Who may connect: any client on this machine, or only those holding the
// server's key, which nobody but the server is given.
enum class XAccess { kAnyLocalClient, kKeyHoldersOnly };

struct ExtraXDisplayOptions {
  XListening listening = XListening::kLocalSocket;
  XAccess access = XAccess::kAnyLocalClient;
  // With kTcpOnly: the display number to take, which may be another
  // server's on its local socket (as a forwarded display's is).
  int tcpNumber = -1;
  // The screen's colour depth: 24, or 16 for a desktop of 16-bit colour.
  int depth = 24;
};

class ExtraXDisplay {
 public:
  explicit ExtraXDisplay(ExtraXDisplayOptions options = {});
  ~ExtraXDisplay();
  ExtraXDisplay(const ExtraXDisplay&) = delete;
  ExtraXDisplay& operator=(const ExtraXDisplay&) = delete;

  // ":N" once the server accepts connections ("localhost:N" with
  // kTcpOnly); empty when it did not start.
  const std::string& name() const { return name_; }
  // Ends the server now, as at the end of a session: the connections of
  // its clients close. False when it was not running.
  bool End();
  // Stops the server (SIGSTOP), as a hung session: its clients stay
  // connected and get no answer until it ends. False when it was not
  // running.
  bool Freeze();
  // Lets a frozen server go on (SIGCONT). False when it was not running.
  bool Thaw();

 private:
  void AwaitTcpListener(int number);

  std::optional<TempDir> key_folder_;
  pid_t server_ = -1;
  std::string name_;
};

}  // namespace wqtest
