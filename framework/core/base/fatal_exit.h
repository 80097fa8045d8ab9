// Fatal errors: the message goes to the log and the program exits with code
// -1, after the library is shut down through the hook below.
#pragma once

// Shutting the library down belongs to the system floor: a fatal error on
// any floor needs it so that the window, the devices and the log's closing
// lines go before the exit.
struct FatalExitHooks {
  int (*terminateLibrary)();  // after the message is logged, before the exit
};

// Default, until InitializeLibrary installs the system floor's shutdown:
// nothing is shut down, so a fatal exit only logs and exits.
void InstallFatalExitHooks(const FatalExitHooks& hooks);
const FatalExitHooks& FatalExit();

// Fatal error: logs the message, shuts down and exits with code -1.
[[noreturn]] void TerminateAndExit(const char* message);
// TerminateAndExit with a message formatted into at most 1,024 bytes.
[[noreturn]] void FatalErrorFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
