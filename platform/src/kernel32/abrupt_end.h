// The program's hook for the layer's own end of the process
// (WqInstallAbruptEndHooks), for the module that ends it.
#pragma once

namespace wqplat {

// Runs the program's hook, if it installed one: just before the layer ends
// the process there and then. From any thread.
void FinishBeforeAbruptEnd();

}  // namespace wqplat
