// The process's current directory read into a framework buffer: a
// directory that does not fit is refused whole, never cut.
#pragma once

#include "platform/wintypes.h"

// Reads the current directory into `buffer` of `size` bytes and returns the
// system's result: the length, or the size needed, or 0. When the directory
// is not read whole the buffer is left empty and the failure is reported:
// a directory too long by the system on the debugger output and in the log
// file with the length and the limit, any other failure by
// LogWriteOrDebugOutput.
DWORD ReadCurrentDirectory(char* buffer, DWORD size);
