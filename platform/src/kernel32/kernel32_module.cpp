// kernel32's exports for programs that look them up at run time.
#include "kernel32/module_definition.h"

namespace wqplat {

WQ_DEFINE_MODULE(kKernel32Module, "kernel32", GlobalMemoryStatusEx);

}  // namespace wqplat
