// The library's public entry and exit, run under the API lock.
#include "WqLib.h"
#include "core/base/api_lock.h"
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
  if (!WindowSystem().initialised) return 0;
  LockLibraryCall();
  const int result = TerminateLibrary();
  UnlockLibraryCall();
  DestroyApiLock();
  return result;
}
