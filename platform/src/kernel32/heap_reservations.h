// The C library's heap under a limit on the process's address space.
#pragma once

namespace wqplat {

// Under an address-space limit (ulimit -v), lets the heap keep only as many
// arenas as a quarter of the limit reserves: each thread that allocates
// would otherwise get an arena of its own, reserving 64 MB of address space
// while it uses a few pages, and the driver's rendering threads alone would
// reserve the rest of a 1 GB limit. Without a limit, nothing changes. Called
// before the window system starts those threads.
void FitHeapToAddressSpaceLimit();

}  // namespace wqplat
