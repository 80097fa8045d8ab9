// OutputDebugStringA: pieces gathered into whole lines for stderr.
#include "kernel32/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

#include "kernel32/output_stop.h"
#include "kernel32/terminal_text.h"
#include "platform/kernel32_system.h"

namespace wqplat {
namespace {

struct PendingLine {
  std::mutex lock;
  std::string text;  // code page 932, the start of a line not yet ended
  std::string last_system_line;
};

// Never destroyed: a destructor of another object may still write at exit.
PendingLine& Pending() {
  static PendingLine* const pending = [] {
    std::atexit(FlushDebugOutput);
    return new PendingLine;
  }();
  return *pending;
}

// Text in the terminal's character set, a line feed added. A write that
// fails (the reader gone, the device full) is let go: the line is the
// caller's log's too, and the program goes on.
void WriteEnded(std::string out) {
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stderr);
}

// One line, without its line feed; a carriage return before it is dropped.
void WriteLine(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  WriteEnded(Cp932ToTerminal(line));
}

}  // namespace

void FlushDebugOutput() {
  PendingLine& pending = Pending();
  std::lock_guard guard(pending.lock);
  if (pending.text.empty()) return;
  WriteLine(pending.text);
  pending.text.clear();
}

void WriteSystemLine(std::string_view line) {
  PendingLine& pending = Pending();
  std::lock_guard guard(pending.lock);
  if (line == pending.last_system_line) return;
  pending.last_system_line = line;
  // A line of the program's under way keeps waiting for its end, and
  // comes out whole after this one.
  WriteEnded(std::string(line));
}

}  // namespace wqplat

// Code page 932 keeps its lead and trail bytes above 0x3F, so a byte 0x0A
// is always a line feed.
void OutputDebugStringA(LPCSTR text) {
  if (text == nullptr) return;
  wqplat::PendingLine& pending = wqplat::Pending();
  bool stop = false;
  {
    std::lock_guard guard(pending.lock);
    pending.text += text;
    stop = wqplat::ReachesOutputStop(pending.text);
    std::size_t start = 0;
    for (std::size_t end = pending.text.find('\n'); end != std::string::npos;
         start = end + 1, end = pending.text.find('\n', start)) {
      wqplat::WriteLine(std::string_view(pending.text).substr(start, end - start));
    }
    pending.text.erase(0, start);
  }
  // Stopped with the lock free, so that the output is whole on stderr and
  // no other thread waits on it.
  if (stop) wqplat::StopAtOutput();
}
