// The process id and the end of the process.
#include <unistd.h>

#include <cstdio>

#include "kernel32/debug_output.h"
#include "platform/kernel32_system.h"

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

// Ends at once, as on Windows, without running the destructors of objects
// other threads may still be using; buffered output is flushed first.
void ExitProcess(UINT exit_code) {
  wqplat::FlushDebugOutput();
  std::fflush(nullptr);
  _exit(static_cast<int>(exit_code));
}
