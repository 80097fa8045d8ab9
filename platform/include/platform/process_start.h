// What a program of ours does first in main on Linux, as a C runtime's
// start-up does before a Windows program's entry point, and last.
#pragma once

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so that
// no file, socket or display connection opened later takes a standard
// stream's number and receives the lines meant for the terminal; and
// ignores SIGPIPE, so that a stream whose reader has gone fails its writes
// instead of ending the process. Call it before anything opens a
// descriptor or starts a thread.
void WqPrepareStandardStreams();

// Makes SIGTERM, SIGINT and SIGHUP (a closed terminal) a request to stop:
// the program's shown top-level windows get WM_CLOSE, as when the user
// closes them. A request made before any window is shown waits until the
// program shows one; one made while the program is still reaching its
// display (which may never answer) ends the process at once with exit
// code 0. Where the X display stops answering, the program gives it up
// after the stop and ends with exit code 1 (at once when no window has
// been shown yet). The first signal is the request; later ones change
// nothing, so that the program always ends through its own close. A signal
// the process was started ignoring stays ignored. Call it first thing in
// main: until then a signal ends the process at once.
void WqCloseWindowsOnTerminationSignals();

// The process's exit code once the program's entry point has returned
// `program_exit_code`: 1 when the connection to the display broke under the
// program (which then ended without it), else the program's own.
int WqProcessExitCode(int program_exit_code);
