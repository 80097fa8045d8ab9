// An interactive shell in a pseudo-terminal whose master the test holds, as
// a terminal emulator runs one: the test types command lines into it, and
// closes the terminal as closing the emulator's window does.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace wqtest {

class TerminalShell {
 public:
  // Starts bash (no start-up files, no history file) in the folder with
  // exactly the environment entries given ("NAME=value").
  TerminalShell(const std::filesystem::path& folder, const std::vector<std::string>& environment);
  // Closes the terminal if still open, and ends the shell if it outlived it.
  ~TerminalShell();
  TerminalShell(const TerminalShell&) = delete;
  TerminalShell& operator=(const TerminalShell&) = delete;

  bool started() const { return shell_ > 0; }
  // Types a command line: the words, each quoted for the shell, and Enter.
  void TypeCommand(const std::vector<std::string>& words);
  // Reads whatever the terminal shows by now, so that programs writing to
  // it never wait for a reader; call it while waiting on them.
  void ReadOutput();
  // What the terminal has shown so far.
  const std::string& output() const { return output_; }
  // Closes the terminal: the master's end goes, and the shell's side hangs up.
  void Close();

 private:
  int master_ = -1;
  pid_t shell_ = -1;
  std::string output_;
};

}  // namespace wqtest
