// Checks that lines appear in a log in a given order, for the tests of
// start-up and shutdown sequences.
#pragma once

#include <string>
#include <vector>

namespace wqtest {

// Each text appears in the log after the previous one.
void ExpectLogInOrder(const std::string& log, const std::vector<std::string>& texts);

}  // namespace wqtest
