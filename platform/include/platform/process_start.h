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

// The process's exit code once the program's entry point has returned
// `program_exit_code`: 1 when the connection to the display broke under the
// program (which then ended without it), else the program's own.
int WqProcessExitCode(int program_exit_code);
