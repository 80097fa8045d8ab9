// User32's exports for programs that load it at run time.
#include "kernel32/module_definition.h"
#include "platform/user32.h"

namespace wqplat {

WQ_DEFINE_MODULE(kUser32Module, "user32", UpdateLayeredWindow, WINNLSEnableIME);

}  // namespace wqplat
