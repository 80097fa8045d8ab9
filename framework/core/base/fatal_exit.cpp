// The fatal exit shared by every floor.
#include "core/base/fatal_exit.h"

#include <cstdarg>

#include "core/base/api_lock.h"
#include "core/base/log_file.h"
#include "core/base/string_utils.h"
#include "platform/windows.h"

namespace {

constexpr std::size_t kFatalMessageSize = 1024;

int NothingToTerminate() { return 0; }

// constinit puts the no-op hook in place before any dynamic initialization, so a fatal exit that
// comes even before InitializeLibrary finds a callable terminateLibrary.
constinit FatalExitHooks g_hooks{NothingToTerminate};

}  // namespace

void InstallFatalExitHooks(const FatalExitHooks& hooks) { g_hooks = hooks; }

const FatalExitHooks& FatalExit() { return g_hooks; }

void TerminateAndExit(const char* message) {
  LogWrite(message);
  LogWrite("\n");
  FatalExit().terminateLibrary();
  DestroyApiLock();
  // -1 cast to UINT gives exit code 0xFFFFFFFF; the API lock is destroyed only after the shutdown
  // hook has run.
  ExitProcess(static_cast<UINT>(-1));
}

void FatalErrorFormat(const char* format, ...) {
  char message[kFatalMessageSize];
  va_list args;
  va_start(args, format);
  FormatStringV(message, sizeof(message), format, args);
  va_end(args);
  TerminateAndExit(message);
}
