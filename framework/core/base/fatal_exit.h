// Fatal errors: the message goes to the log and the program exits with code
// -1. Shutting the library down belongs to the system floor, which installs
// it at start-up.
#pragma once

struct FatalExitHooks {
  int (*terminateLibrary)();  // after the message is logged, before the exit
};

// Until the system floor installs its steps a fatal exit only logs and exits.
void InstallFatalExitHooks(const FatalExitHooks& hooks);

// Fatal error: logs the message, shuts down and exits with code -1.
[[noreturn]] void TerminateAndExit(const char* message);
// TerminateAndExit with a message formatted into at most 1,024 bytes.
[[noreturn]] void FatalErrorFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
