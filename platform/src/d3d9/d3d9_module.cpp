// d3d9's exports: programs load this module at run time.
#include "kernel32/module_definition.h"
#include "platform/d3d9.h"

namespace wqplat {

WQ_DEFINE_MODULE(kD3d9Module, "d3d9", Direct3DCreate9);

}  // namespace wqplat
