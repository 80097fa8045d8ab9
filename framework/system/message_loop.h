// The main window's message loop, which the lower floors reach through the
// message pump's hooks.
#pragma once

// Dispatches at most 5 queued messages while the window is active, blocks
// while it is inactive, then runs the per-frame work. 0, or -1 once the
// quit flag is set.
int ProcessWindowMessages();
// Returns when the window is active again or the program quits.
int WaitWhileInactive();
