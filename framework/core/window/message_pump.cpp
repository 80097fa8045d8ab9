// The message pump's hooks with their defaults, and the public PumpMessages.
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

const MessagePumpHooks& MessagePump() { return g_hooks; }

int PumpMessages() {
  LockLibraryCall();
  const int result = MessagePump().processMessages();
  UnlockLibraryCall();
  return result;
}
