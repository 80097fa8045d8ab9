// The per-frame message processing and the wait while the window is
// inactive. Every floor calls them through here; the system floor, which
// runs the message loop, installs them at start-up.
#pragma once

struct MessagePumpHooks {
  int (*processMessages)();    // 0, or -1 once the quit flag is set
  int (*waitWhileInactive)();  // returns when the window is active again
};

// Until the system floor installs its own, processing only reports the quit
// flag and the wait returns at once: without a message loop there is no
// window to wait for.
void InstallMessagePumpHooks(const MessagePumpHooks& hooks);

// Dispatches at most 5 queued messages while the window is active, blocks
// while it is inactive, then runs the per-frame work. 0, or -1 once the
// quit flag is set.
int ProcessWindowMessages();
// Returns when the window is active again or the program quits.
int WaitWhileInactive();
