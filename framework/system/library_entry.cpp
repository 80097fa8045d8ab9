// The library's public entry and exit, run under the API lock, and the
// installation of the hooks through which the lower floors reach this one.
#include "WqLib.h"
#include "core/base/api_lock.h"
#include "core/window/window_system_state.h"
#include "system/floor_hooks.h"
#include "system/library_startup.h"

namespace {

// In place before main runs in every program that links the library's
// entry, so that settings made before StartLibrary already reach this floor.
[[maybe_unused]] const bool g_floorHooksInstalled = (InstallFloorHooks(), true);

}  // namespace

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
