// The library's public entry and exit, run under the API lock.
#include "WqLib.h"
#include "core/base/api_lock.h"
#include "core/base/log_file.h"
#include "core/window/window_system_state.h"
#include "system/library_startup.h"

int StartLibrary() {
  if (WindowSystem().initialised) return 0;
  LockLibraryCall();
  const int result = InitializeLibrary();
  UnlockLibraryCall();
  return result;
}

int EndLibrary() {
  int result = 0;
  if (WindowSystem().initialised) {
    LockLibraryCall();
    result = TerminateLibrary();
    UnlockLibraryCall();
    DestroyApiLock();
  }
  // The program's end of the run: what it may do next (end the process
  // there and then) leaves the log no chance to end its line.
  EndUnfinishedLogLine();
  return result;
}
