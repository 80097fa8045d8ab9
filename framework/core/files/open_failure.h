// Why the last open of a file by name failed, for the line that reports it:
// the system tells a person some causes itself, in clearer terms than a
// "missing" line would.
#pragma once

// Starts an open of a file by name on this thread: no failure noted yet.
void ForgetLastOpenFailure();
// The result of an open of a disk file on this thread; a failure takes
// the system's word on whether it told the cause.
void NoteFileOpenResult(bool opened);
// True when this thread's last open failed for a cause the system has told
// on the debugger output (a path too long, a file there but unreadable): a
// line of the caller's saying the file is missing then goes to the log
// file alone.
bool LastOpenFailureWasTold();
