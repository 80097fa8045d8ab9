// The filter-graph conversion the sound loader's last decoder asks of the
// media subsystem above it, as a hook.
#pragma once

struct SoundDecoder;

// SetupDirectShowDecoder, the last decoder SetupSoundDecoder tries, needs
// the file converted through a filter graph into the decoder's PCM block.
struct GraphConversionHooks {
  int (*convert)(SoundDecoder* decoder);  // 0, or -1 when it cannot be
};

// Default, until InitializeLibrary installs media's conversion: every file
// is refused (-1), so a sound that only the filter graph decodes does not
// load.
void InstallGraphConversionHooks(const GraphConversionHooks& hooks);
const GraphConversionHooks& GraphConversion();
