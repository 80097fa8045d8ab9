// ole32's exports: programs load this module at run time.
#include "kernel32/module_definition.h"
#include "platform/ole32.h"

namespace wqplat {

WQ_DEFINE_MODULE(kOle32Module, "ole32", CoCreateInstance, CoTaskMemAlloc, CoTaskMemFree, CoInitialize,
                 CoFreeUnusedLibraries, CoUninitialize);

}  // namespace wqplat
