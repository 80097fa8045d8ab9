#include "support/process_state_restorer.h"

#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/control/control.h"
#include "platform/control/process_reset.h"
#include "platform/windows.h"

namespace wqtest {
namespace {

std::map<std::string, std::string> ReadEnvironment() {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return variables;
}

}  // namespace

void ProcessStateRestorer::OnTestStart(const testing::TestInfo&) {
  environment_ = ReadEnvironment();
  std::error_code ignored;
  folder_ = std::filesystem::current_path(ignored);
  virtual_clock_on_ = WqControlGetVirtualClockUs() != 0;
}

void ProcessStateRestorer::OnTestEnd(const testing::TestInfo&) {
  // Only what changed is written: threads a test left running may still
  // read the environment.
  const std::map<std::string, std::string> now = ReadEnvironment();
  for (const auto& [name, value] : now) {
    if (environment_.count(name) == 0) unsetenv(name.c_str());
  }
  for (const auto& [name, value] : environment_) {
    const auto current = now.find(name);
    if (current == now.end() || current->second != value) setenv(name.c_str(), value.c_str(), 1);
  }
  if (!folder_.empty() && chdir(folder_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << folder_;
  if (!virtual_clock_on_) WqControlEnableVirtualClock(false);
  WqControlStopInputScript();
  WqControlReleaseAllKeys();
  WqControlDetachAllPads();
  WqControlRestoreModules();
  WqControlRestoreComClasses();
  WqControlRestoreD3d9();
  // Messages posted to the thread, and a quit a test posted, outlive its
  // windows.
  MSG message{};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// Owned here until GoogleTest takes them; a helper process never installs
// them, and must not leak them.
std::vector<std::unique_ptr<testing::TestEventListener>>& AddedRestorers() {
  static std::vector<std::unique_ptr<testing::TestEventListener>> restorers;
  return restorers;
}

void AddStateRestorer(std::unique_ptr<testing::TestEventListener> restorer) {
  AddedRestorers().push_back(std::move(restorer));
}

void InstallStateRestorers() {
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  listeners.Append(new ProcessStateRestorer);
  for (auto& restorer : AddedRestorers()) listeners.Append(restorer.release());
  AddedRestorers().clear();
}

}  // namespace wqtest
