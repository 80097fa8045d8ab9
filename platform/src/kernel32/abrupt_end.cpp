// The hook the program installs for the layer's own end of the process.
#include "kernel32/abrupt_end.h"

#include <atomic>

#include "platform/kernel32_system.h"

namespace wqplat {
namespace {

// Installed on the program's thread, run on whichever ends the process.
std::atomic<void (*)()> finish_under_way{nullptr};

}  // namespace

void FinishBeforeAbruptEnd() {
  if (const auto finish = finish_under_way.load()) finish();
}

}  // namespace wqplat

void WqInstallAbruptEndHooks(const WqAbruptEndHooks& hooks) { wqplat::finish_under_way.store(hooks.finish_under_way); }
