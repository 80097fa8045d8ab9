// Checks run in a child made by fork, for tests that change what a process
// cannot take back (its descriptor limit, its namespaces, its user): the
// child tells each failed check, or why it skipped, to the parent.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace wqtest {

class ForkedChecks {
 public:
  explicit ForkedChecks(int report) : report_(report) {}
  // A check that failed is told, and the child goes on.
  void Expect(bool holds, const std::string& what);
  // Ends the child: the test cannot run here (the reason).
  [[noreturn]] void Skip(const std::string& reason);

 private:
  int report_;
};

// What the child reported: its failed checks (one when it ended otherwise
// than by returning), or a reason to skip.
struct ForkedOutcome {
  std::vector<std::string> failures;
  std::string skipped;
};

ForkedOutcome RunForked(const std::function<void(ForkedChecks&)>& checks);

}  // namespace wqtest
