// The filter-graph conversion hook and its refusal before media installs
// its own.
#include "sound/graph_conversion_hooks.h"

namespace {

int RefuseWithoutConversion(SoundDecoder*) { return -1; }

constinit GraphConversionHooks g_hooks{RefuseWithoutConversion};

}  // namespace

void InstallGraphConversionHooks(const GraphConversionHooks& hooks) { g_hooks = hooks; }

const GraphConversionHooks& GraphConversion() { return g_hooks; }
