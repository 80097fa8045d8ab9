// The helper-process registry and the spawning of this executable as one.
#include "support/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string_view>

#include "support/wait_until.h"

extern char** environ;

namespace wqtest {
namespace {

// The whole of argv[1] after this prefix is the helper's name, so "--wq-child-process=Foo" runs
// the helper registered as "Foo".
constexpr std::string_view kChildSwitch = "--wq-child-process=";

// A function-local static is built on first use, so helpers registered by other files' static
// initialisers never find the map unconstructed, whatever the order of initialisation.
std::map<std::string, ChildProcessMain>& Registry() {
  static std::map<std::string, ChildProcessMain> registry;
  return registry;
}

// The text before the first '='; an entry without one is its own name, so "LANG" matches an
// inherited "LANG=C".
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

// emplace keeps the first helper of a name and returns false for a later duplicate.
bool RegisterChildProcess(const char* name, ChildProcessMain main) { return Registry().emplace(name, main).second; }

bool NamesChildProcess(int argc, char** argv) {
  return argc >= 2 && std::string_view(argv[1]).starts_with(kChildSwitch);
}

bool RunChildProcessIfAsked(int argc, char** argv, int* exit_code) {
  if (!NamesChildProcess(argc, argv)) return false;
  // An unregistered name still counts as handled, with exit code 2.
  const auto found = Registry().find(std::string(argv[1] + kChildSwitch.size()));
  *exit_code = found == Registry().end() ? 2 : found->second();
  return true;
}

std::vector<std::string> ChildProcessCommand(const std::string& name) {
  return {std::filesystem::read_symlink("/proc/self/exe").string(), std::string(kChildSwitch) + name};
}

pid_t StartChildProcess(const std::string& name, const std::vector<std::string>& environment,
                        const std::string& executable) {
  // Given entries come first; an inherited one survives only when no given entry has its name.
  // Given {"LANG"}, an inherited "LANG=C" is dropped and "LANG" itself has no '=', so the child
  // gets no LANG at all.
  std::vector<std::string> entries = environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string inherited = *entry;
    bool replaced = false;
    for (const std::string& given : environment) replaced = replaced || NameOf(given) == NameOf(inherited);
    if (!replaced) entries.push_back(inherited);
  }
  std::vector<char*> envp;
  // envp points into the strings of entries, which must outlive posix_spawn.
  for (std::string& entry : entries) {
    if (entry.find('=') != std::string::npos) envp.push_back(entry.data());
  }
  envp.push_back(nullptr);

  std::vector<std::string> command = ChildProcessCommand(name);
  if (!executable.empty()) command[0] = executable;
  char* argv[] = {command[0].data(), command[1].data(), nullptr};
  pid_t child = 0;
  // posix_spawn does no PATH search, so argv[0] must be a usable path.
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return child;
}

int WaitForChildProcess(pid_t child) {
  int status = 0;
  // A failed wait and a death by signal both give -1.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int WaitForChildProcess(pid_t child, std::chrono::milliseconds deadline) {
  int status = 0;
  if (!WaitForExit(child, status, deadline)) {
    // Killing and then reaping the child keeps a hung helper from outliving the test or staying a
    // zombie.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunChildProcess(const std::string& name, const std::vector<std::string>& environment) {
  const pid_t child = StartChildProcess(name, environment);
  return child < 0 ? -1 : WaitForChildProcess(child);
}

}  // namespace wqtest
