// Start-up and shutdown of the whole framework, run under the API lock.
#pragma once

// The body of StartLibrary, whose first step installs the lower floors'
// hooks: 0, or -1 with everything started so far torn down again.
int InitializeLibrary();
// The body of EndLibrary (and of the fatal exit): ends every subsystem in
// order and frees what start-up loaded. Returns 0.
int TerminateLibrary();
