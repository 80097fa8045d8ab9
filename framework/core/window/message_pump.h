// The message pump as the floors below the system floor reach it, and the
// public PumpMessages.
#pragma once

// The message loop and the window's activation belong to the system floor.
// Input reads, sound waits, drawing and loading need it to keep the window
// answering while they work (processMessages) and to hold still while the
// window is in the background (waitWhileInactive).
struct MessagePumpHooks {
  int (*processMessages)();    // 0, or -1 once the quit flag is set
  int (*waitWhileInactive)();  // returns when the window may be drawn to again
};

// Default, until InitializeLibrary installs the system floor's loop:
// processing only reports the quit flag (-1 once it is set) and the wait
// returns at once; without a message loop there is no window to wait for.
void InstallMessagePumpHooks(const MessagePumpHooks& hooks);
const MessagePumpHooks& MessagePump();
