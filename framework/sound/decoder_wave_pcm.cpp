// Plain PCM WAVE: the data chunk is the PCM, read straight from the stream.
#include <algorithm>

#include "sound/sound_decoder.h"
#include "sound/wave_chunks.h"

int SetupWavePcmDecoder(SoundDecoder* decoder) {
  WaveChunks chunks;
  if (WalkWaveChunks(decoder, &chunks) != 0) return -1;
  // The format tag is read from the chunk's first two bytes, little-endian; only PCM is accepted
  // here.
  if (chunks.formatBytes < 2 || (chunks.format[0] | chunks.format[1] << 8) != WAVE_FORMAT_PCM) return -1;
  if (WaveFormatFromChunk(chunks, &decoder->format) != 0) return -1;
  decoder->kind = kDecoderWavePcm;
  // Each read takes one second of data, capped at kLargestReadUnit.
  decoder->readUnit = std::min(decoder->format.nAvgBytesPerSec, kLargestReadUnit);
  return 0;
}

int RefillWavePcmDecoder(SoundDecoder* decoder) {
  const StreamSource& source = decoder->source;
  const LONG tell = source.functions.tell(source.handle);
  // The read position comes from the stream itself, relative to the data chunk; a position outside
  // the chunk counts as the end.
  const std::int64_t inData = std::int64_t{tell} - decoder->dataStart;
  if (inData < 0 || inData >= decoder->dataBytes) return -1;
  // Reads never pass the chunk's end: with 10000 data bytes, 9000 already read and a 4000-byte
  // unit, 1000 bytes are asked for.
  const auto want = std::min<std::uint32_t>(decoder->readUnit, decoder->dataBytes - static_cast<std::uint32_t>(inData));
  const std::int64_t read = source.functions.read(decoder->readBuffer, 1, want, source.handle);
  if (read <= 0) return -1;
  decoder->bufferValid = static_cast<std::uint32_t>(read);
  return 0;
}
