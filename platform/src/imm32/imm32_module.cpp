// Imm32's exports: programs load this module at run time.
#include "kernel32/module_definition.h"
#include "platform/imm.h"

namespace wqplat {

WQ_DEFINE_MODULE(kImm32Module, "imm32", ImmGetContext, ImmReleaseContext, ImmGetCompositionStringA,
                 ImmSetCompositionStringA, ImmNotifyIME, ImmGetOpenStatus, ImmSetOpenStatus, ImmGetCandidateListA,
                 ImmGetConversionStatus);

}  // namespace wqplat
