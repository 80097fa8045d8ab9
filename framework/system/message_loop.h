// The message loop behind ProcessWindowMessages and WaitWhileInactive,
// installed into the message pump's hooks at start-up.
#pragma once

// Dispatches at most 5 queued messages while the window is active, blocks
// while it is inactive, then runs the per-frame work. 0, or -1 once the
// quit flag is set.
int ProcessMessagesAndFrameWork();
// Returns when the window is active again or the program quits.
int WaitUntilActive();
