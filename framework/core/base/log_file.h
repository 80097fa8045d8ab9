// The framework's log: "Log.txt" in the log folder, re-created at every
// start, opened and closed for each write so it is complete on disk after
// every piece: the start of a line that waits for its rest ("初期化... ")
// included, so that the file names the step under way however the process
// ends. Where the program ends the run itself (its exit, EndLibrary, the
// system giving up a display) a line left unfinished is ended, so that the
// file ends in a whole line. Everything written also goes to the debugger
// output as it comes, where a file that takes no lines is also told of
// (log_file_failure.h).
#pragma once

#include <cstdarg>

#include "WqLib.h"

// Re-creates the log file empty; returns 0.
int OpenLogFile();
// While withheld (1) the log file is neither re-created nor written; the
// lines still go to the debugger output.
void WithholdLogFile(int withheld);
// Ends the file's line left unfinished with a line end, for the end of the
// run; nothing at a line's start. The debugger output is left as it is:
// the system ends its own line there as the process ends. From any thread.
void EndUnfinishedLogLine();
// The log's second entry point: writes as LogWrite does.
int LogWriteThunk(const char* text);
// LogWriteFormat with an argument list.
int LogWriteFormatV(const char* format, va_list args);
const char* GetLogFolder();
// For failures met before the log has a folder (the first start-up reads
// the directory that becomes it): LogWrite, or the debugger output alone
// while there is no log folder. Returns -1.
int LogWriteOrDebugOutput(const char* text);
// LogWrite and LogWriteFormat to the log file alone, for a line whose cause
// a person has already been told on the debugger output in clearer terms
// (by the system, or by TellOnDebugOutput); the file keeps its lines.
int LogWriteFileOnly(const char* text);
int LogWriteFormatFileOnly(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line for the debugger output alone, on a line of its own: the log's
// line under way there is ended first.
void TellOnDebugOutput(const char* line);
