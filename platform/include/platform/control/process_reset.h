// Controls that put input back as a new process finds it, for test
// programs that run many tests in one process: each test then starts with
// no key held, no pad plugged in and nothing made absent, whatever the one
// before it left.
#pragma once

// Every key is up again at once, with no message sent.
void WqControlReleaseAllKeys();

// Unplugs every pad of the controls (control/input.h), and numbers them
// from 0 again.
void WqControlDetachAllPads();

// Every module and export present again (control.h).
void WqControlRestoreModules();
// Every COM class present again (control/com.h).
void WqControlRestoreComClasses();
