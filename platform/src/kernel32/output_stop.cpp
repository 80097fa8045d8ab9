// The debugger output's stop at a named text (WQ_STOP_AT_OUTPUT).
#include "kernel32/output_stop.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "kernel32/text_encoding.h"

namespace wqplat {
namespace {

// The text in the output's own code page; empty without the variable.
const std::string& StopText() {
  static const std::string text = [] {
    const char* value = std::getenv("WQ_STOP_AT_OUTPUT");
    return value != nullptr ? Utf8ToCp932(value) : std::string();
  }();
  return text;
}

std::atomic<bool> stopped{false};

}  // namespace

bool ReachesOutputStop(std::string_view line) {
  return !StopText().empty() && line.find(StopText()) != std::string_view::npos && !stopped.exchange(true);
}

void StopAtOutput() { raise(SIGSTOP); }

}  // namespace wqplat
