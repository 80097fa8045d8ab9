// Helper processes a test starts from its own executable: a named function
// that main() runs in place of the tests when the command line asks for it.
// Helpers are registered here rather than as tests, so a suite run neither
// runs them on their own nor lists them as skipped.
#pragma once

#include <sys/types.h>

#include <string>
#include <thread>  // std::chrono, without <chrono>'s non-CP932 literals
#include <vector>

namespace wqtest {

// A helper's whole work; its result is the process's exit code.
using ChildProcessMain = int (*)();

// Registers a helper under `name`; the result only serves static
// initialisation (see WQ_CHILD_PROCESS).
bool RegisterChildProcess(const char* name, ChildProcessMain main);

// Defines and registers a helper process, used as
//   WQ_CHILD_PROCESS(Name) { ...; return exitCode; }
#define WQ_CHILD_PROCESS(name)                                   \
  int name##ChildProcess();                                      \
  [[maybe_unused]] const bool name##ChildProcessRegistered =     \
      ::wqtest::RegisterChildProcess(#name, name##ChildProcess); \
  int name##ChildProcess()

// True when the command line names a helper.
bool NamesChildProcess(int argc, char** argv);
// For main(): true when the command line names a helper, which has then
// run and left its exit code.
bool RunChildProcessIfAsked(int argc, char** argv, int* exit_code);

// The command line that runs this executable as the named helper, for a
// helper started some other way (typed into a shell).
std::vector<std::string> ChildProcessCommand(const std::string& name);

// Starts this executable (or a copy of it at `executable`) as the named
// helper, with the environment entries ("NAME=value") in place of inherited
// ones of the same name; an entry of a name alone ("NAME") leaves that
// variable unset. The child's process id, or -1.
pid_t StartChildProcess(const std::string& name, const std::vector<std::string>& environment,
                        const std::string& executable = {});
// Waits for the child to end: its exit status, or -1 when it did not exit
// normally.
int WaitForChildProcess(pid_t child);
// The same for a helper that may hang: one still running at the deadline
// is killed (rather than left running past its test), and gives -1.
int WaitForChildProcess(pid_t child, std::chrono::milliseconds deadline);
// Both: the helper's exit status, or -1.
int RunChildProcess(const std::string& name, const std::vector<std::string>& environment);

}  // namespace wqtest
