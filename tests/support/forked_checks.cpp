// Running checks in a forked child and gathering what it reports: one line
// per failure through a pipe, "skip " before a reason to skip.
#include "support/forked_checks.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace wqtest {
namespace {

// Loops over partial writes and retries on EINTR; any other error or a zero-byte write drops the
// rest of the line silently.
void WriteLine(int report, const std::string& line) {
  const std::string text = line + "\n";
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t step = write(report, text.data() + written, text.size() - written);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) return;
    written += static_cast<std::size_t>(step);
  }
}

// Reads until end of file, which comes only once every write end of the pipe is closed.
std::string ReadAll(int from) {
  std::string text;
  char buffer[512];
  for (;;) {
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

void ForkedChecks::Expect(bool holds, const std::string& what) {
  if (!holds) WriteLine(report_, "fail " + what);
}

void ForkedChecks::Skip(const std::string& reason) {
  WriteLine(report_, "skip " + reason);
  // _exit with 0 gives the parent a normal exit, so a skip is not also a failure, and skips the
  // exit handlers and static destructors the child shares with the parent.
  _exit(0);
}

ForkedOutcome RunForked(const std::function<void(ForkedChecks&)>& checks) {
  ForkedOutcome outcome;
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    outcome.failures.push_back("no pipe to the child");
    return outcome;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    ForkedChecks report(pipe_ends[1]);
    checks(report);
    _exit(0);
  }
  // The parent's own write end must close first, or ReadAll would never see end of file.
  close(pipe_ends[1]);
  const std::string lines = child < 0 ? std::string() : ReadAll(pipe_ends[0]);
  close(pipe_ends[0]);
  int status = 0;
  // One failure covers a failed fork, a failed wait, a death by signal and a nonzero exit code.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    outcome.failures.push_back("the child did not end by returning");
  }
  // Lines without either prefix are ignored and a later skip replaces an earlier one: "fail
  // a\nskip b\n" gives failures {"a"} and skipped "b".
  for (std::size_t at = 0; at < lines.size();) {
    std::size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(at, end - at);
    if (line.starts_with("skip ")) outcome.skipped = line.substr(5);
    if (line.starts_with("fail ")) outcome.failures.push_back(line.substr(5));
    at = end + 1;
  }
  return outcome;
}

}  // namespace wqtest
