// Puts back, after each test, the process-wide state that tests change and
// later tests of the same process would otherwise inherit: the environment,
// the working folder, the platform's virtual clock, input script, keys held,
// pads plugged in, modules or classes made absent, Direct3D's failing
// calls, refused formats and capabilities, and the messages left in the
// thread's queue. Further restorers (the framework's) join through
// AddStateRestorer. A test executable runs its tests in one process, so a
// test must leave the process as it found it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace wqtest {

class ProcessStateRestorer : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo& test) override;
  void OnTestEnd(const testing::TestInfo& test) override;

 private:
  std::map<std::string, std::string> environment_;
  std::filesystem::path folder_;
  bool virtual_clock_on_ = false;
};

// Keeps a restorer of a higher floor (the framework's) for
// InstallStateRestorers; usable from static initialisation, before main.
void AddStateRestorer(std::unique_ptr<testing::TestEventListener> restorer);

// For main, once GoogleTest is initialised: the process's restorer, then
// the added ones. GoogleTest calls end events in reverse order, so a higher
// floor puts its state back (the library ended) before the platform's.
void InstallStateRestorers();

}  // namespace wqtest
