// An interactive shell on a pseudo-terminal, started with forkpty.
#include "support/terminal_shell.h"

#include <errno.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/wait_until.h"

namespace wqtest {
namespace {

// In single quotes, where only a single quote itself needs care.
std::string QuotedForShell(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

TerminalShell::TerminalShell(const std::filesystem::path& folder, const std::vector<std::string>& environment) {
  // Everything the child needs is made before the fork: between fork and
  // exec a child of a threaded process may only make system calls.
  std::vector<std::string> entries = environment;
  // The shell would keep the test's command lines in the user's history.
  entries.push_back("HISTFILE=");
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string shell = "/bin/bash";
  std::string no_files = "--norc";
  std::string no_profile = "--noprofile";
  std::string interactive = "-i";
  char* argv[] = {shell.data(), no_profile.data(), no_files.data(), interactive.data(), nullptr};
  const std::string working = folder.string();

  shell_ = forkpty(&master_, nullptr, nullptr, nullptr);
  if (shell_ == 0) {
    // The signals as a terminal emulator leaves them to its shell, whatever
    // the test process ignores or blocks.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (int signal_number : {SIGHUP, SIGINT, SIGTERM, SIGPIPE}) sigaction(signal_number, &default_action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(working.c_str()) == 0) execve(argv[0], argv, envp.data());
    _exit(127);
  }
  if (shell_ < 0) return;
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

TerminalShell::~TerminalShell() {
  Close();
  if (shell_ <= 0) return;
  int status = 0;
  // A hung-up shell exits at once; the deadline is for a loaded machine.
  if (!WaitForExit(shell_, status, kWaitDeadline)) {
    kill(shell_, SIGKILL);
    waitpid(shell_, &status, 0);
  }
}

void TerminalShell::TypeCommand(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + QuotedForShell(word);
  line += '\n';
  for (std::size_t written = 0; written < line.size() && master_ >= 0;) {
    const ssize_t now = write(master_, line.data() + written, line.size() - written);
    if (now > 0) {
      written += static_cast<std::size_t>(now);
    } else if (errno == EAGAIN || errno == EINTR) {
      // The terminal's input is full until the shell reads; its output
      // must not fill meanwhile.
      ReadOutput();
    } else {
      return;
    }
  }
}

void TerminalShell::ReadOutput() {
  char chunk[4096];
  for (ssize_t got; master_ >= 0 && (got = read(master_, chunk, sizeof chunk)) > 0;) {
    output_.append(chunk, static_cast<std::size_t>(got));
  }
}

void TerminalShell::Close() {
  if (master_ < 0) return;
  close(master_);
  master_ = -1;
}

}  // namespace wqtest
