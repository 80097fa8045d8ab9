// The one way a replay setting is refused.
#include "user32/setting_refusal.h"

#include <cstdio>

#include "platform/kernel32.h"

namespace wqplat {
namespace {

// The customary exit code of a program given unusable arguments.
constexpr UINT kUnusableSettingExitCode = 2;

}  // namespace

void RefuseReplaySetting(const char* variable, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", variable, why.c_str());
  ExitProcess(kUnusableSettingExitCode);
}

}  // namespace wqplat
