// The desktop composition switch: dwmapi is asked only when the wanted
// state differs from the one last set.
#include "WqLib.h"
#include "core/base/runtime_libraries.h"
#include "core/window/main_window.h"
#include "core/window/window_system_state.h"

int SetDesktopComposition(int flag) {
  WindowSystemState& state = WindowSystem();
  if (state.compositionDisabled == !flag) return 0;
  const auto enable = RuntimeEntry<HRESULT (*)(UINT)>(kRuntimeDwmapi, "DwmEnableComposition");
  if (enable != nullptr) enable(static_cast<UINT>(flag));
  state.compositionDisabled = !flag;
  return 0;
}
