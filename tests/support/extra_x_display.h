// A second X display of the test's own: an Xvfb server on a free display
// number, for programs that must run on two displays at once. The server
// ends with the object.
#pragma once

#include <sys/types.h>

#include <string>

namespace wqtest {

// Whether the server also takes connections over TCP ("localhost:N",
// "[::1]:N"), besides its local socket (":N").
enum class XListening { kLocalSocket, kAlsoTcp };

class ExtraXDisplay {
 public:
  explicit ExtraXDisplay(XListening listening = XListening::kLocalSocket);
  ~ExtraXDisplay();
  ExtraXDisplay(const ExtraXDisplay&) = delete;
  ExtraXDisplay& operator=(const ExtraXDisplay&) = delete;

  // ":N" once the server accepts connections; empty when it did not start.
  const std::string& name() const { return name_; }

 private:
  pid_t server_ = -1;
  std::string name_;
};

}  // namespace wqtest
