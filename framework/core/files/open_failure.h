// Why the last open of a file by name failed, for the line that reports it:
// the system tells a person some causes itself, in clearer terms than a
// "missing" line would.
#pragma once

#include "platform/wintypes.h"

// The result of an open of a disk file: 0, or the system's error.
void NoteFileOpenResult(DWORD error);
// True when the last open failed for a cause the system has told on the
// debugger output (a path too long, a file there but unreadable): a line of
// the caller's saying the file is missing then goes to the log file alone.
bool LastOpenFailureWasTold();
