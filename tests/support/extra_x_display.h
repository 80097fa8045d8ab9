// A second X display of the test's own: an Xvfb server on a free display
// number, for programs that must run on two displays at once. The server
// ends with the object.
#pragma once

#include <sys/types.h>

#include <string>

namespace wqtest {

class ExtraXDisplay {
 public:
  ExtraXDisplay();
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
