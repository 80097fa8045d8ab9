// The process's current directory read into a framework buffer: a
// directory that does not fit is refused whole, never cut.
#pragma once

#include "platform/wintypes.h"

// Reads the current directory into `buffer` of `size` bytes and returns the
// system's result: the length, or the size needed, or 0. When the directory
// is not read whole the buffer is left empty and the failure is reported
// with the length and the limit (LogWriteOrDebugOutput).
DWORD ReadCurrentDirectory(char* buffer, DWORD size);
