// Whole-file decodes of loaded sound files on a worker thread. LoadSound
// reads the file and sets up its decoder at once (so a file that cannot be
// read or decoded fails in place), and the decode runs while the program goes
// on; the first call that looks the handle up completes the record, decoding
// on its own thread when the worker has not reached that file yet.
#pragma once

#include <cstdint>
#include <string>

#include "core/files/stream_functions.h"
#include "sound/sound_decoder.h"

struct QueuedSoundLoad {
  int handle;
  int bufferCount;
  std::string fileName;
  void* image;  // the file, owned until the record is complete
  std::uint32_t imageBytes;
  StreamHandle memory;
  SoundDecoder decoder;  // holds pointers into itself: never moved
  int decodeResult;
  WAVEFORMATEX format;
  void* pcm;
  std::uint32_t pcmBytes;
};

// Takes the load (set up, handle made) and starts decoding it.
void QueueSoundLoad(QueuedSoundLoad* load);

// Completes the handle's record when its load is still queued; returns at
// once otherwise.
void CompleteQueuedSoundLoad(int handle);

// Completes every queued load and waits for the worker to end.
void CompleteAllQueuedSoundLoads();

// Defined by the loader: puts a decoded load into its record (or deletes the
// record, logging why) and frees the load.
void StoreQueuedSoundLoad(QueuedSoundLoad* load);
