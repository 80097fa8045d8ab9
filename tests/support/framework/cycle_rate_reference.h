// The time-stamp counter's rate as a reference for the framework's own
// calibration: its cycles over a twentieth of a second of the performance
// counter, a clock apart from the millisecond clock the calibration uses.
#pragma once

namespace wqtest {

// Cycles a second; 0 where the processor has no time-stamp counter. The
// virtual clock must be off: the counter runs in real time.
double ReferenceCyclesPerSecond();

}  // namespace wqtest
