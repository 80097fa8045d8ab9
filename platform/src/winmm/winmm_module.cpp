// winmm's exports: programs load this module at run time.
#include "kernel32/module_definition.h"
#include "platform/mmsystem.h"

namespace wqplat {

WQ_DEFINE_MODULE(kWinmmModule, "winmm", timeGetTime, timeBeginPeriod, timeEndPeriod, timeGetDevCaps, joyGetDevCapsA,
                 joyGetPosEx, timeSetEvent, timeKillEvent, mciSendCommandA);

}  // namespace wqplat
