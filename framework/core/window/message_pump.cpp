// The message pump's entry points for every floor, forwarding to the loop
// the system floor installs, and the public PumpMessages.
#include "core/window/message_pump.h"

#include "WqLib.h"
#include "core/base/api_lock.h"
#include "core/window/window_system_state.h"

namespace {

int ReportQuit() { return WindowSystem().quit ? -1 : 0; }
int ReturnAtOnce() { return 0; }

constinit MessagePumpHooks g_hooks{ReportQuit, ReturnAtOnce};

}  // namespace

void InstallMessagePumpHooks(const MessagePumpHooks& hooks) { g_hooks = hooks; }

int ProcessWindowMessages() { return g_hooks.processMessages(); }

int WaitWhileInactive() { return g_hooks.waitWhileInactive(); }

int PumpMessages() {
  LockLibraryCall();
  const int result = ProcessWindowMessages();
  UnlockLibraryCall();
  return result;
}
