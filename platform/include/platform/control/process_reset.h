// Controls that put input and the controls' faults back as a new process
// finds them, for test programs that run many tests in one process: each
// test then starts with no key held, no pad plugged in, nothing made absent
// and no Direct3D call or format failing, whatever the one before it left.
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

// Direct3D 9 as the process started: only the calls WQ_D3D9_FAILING_CALLS
// lists fail, no format is refused, and devices report their own
// capabilities (control/d3d9.h).
void WqControlRestoreD3d9();
