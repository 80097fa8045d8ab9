// Word of a log file that stops taking lines (a folder that takes no files,
// a full disk): one line on the debugger output names the file and the
// reason, once until the file takes lines again. The log goes on in the
// debugger output alone, and the program runs on.
#pragma once

#include "platform/windows.h"

// After each write of the log file at `path`: `error` is 0 when the file
// took the text, else the last error of the call that failed.
void NoteLogFileResult(const char* path, DWORD error);
// Writes the line about a failure noted and not yet told, when the
// debugger output stands at the start of a line (`midLine` 0), so that the
// line stays apart from the log's own lines.
void TellLogFileFailure(int midLine);
// A log re-created at start-up starts with no failure known.
void ForgetLogFileFailure();
