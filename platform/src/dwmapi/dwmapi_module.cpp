// dwmapi's exports: programs load this module at run time.
#include "kernel32/module_definition.h"
#include "platform/dwmapi.h"

namespace wqplat {

WQ_DEFINE_MODULE(kDwmapiModule, "dwmapi", DwmEnableComposition);

}  // namespace wqplat
