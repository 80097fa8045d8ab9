// msacm32's exports: programs load this module at run time.
#include "kernel32/module_definition.h"
#include "platform/msacm.h"

namespace wqplat {

WQ_DEFINE_MODULE(kMsacm32Module, "msacm32", acmFormatSuggest, acmMetrics, acmStreamOpen, acmStreamClose, acmStreamSize,
                 acmStreamPrepareHeader, acmStreamConvert, acmStreamUnprepareHeader);

}  // namespace wqplat
