// The RIFF WAVE chunk walk.
#include "sound/wave_chunks.h"

#include <algorithm>
#include <cstring>

#include "WqLib.h"

namespace {

// True only when the read function reports every requested byte, so a short read at the end of the
// stream counts as failure.
bool ReadExact(SoundDecoder* decoder, void* destination, std::uint32_t bytes) {
  const StreamSource& source = decoder->source;
  return source.functions.read(destination, 1, bytes, source.handle) == static_cast<std::int64_t>(bytes);
}

// The eight header bytes are a four-character id, then a 32-bit size copied raw in the machine's
// byte order.
bool ReadChunkHeader(SoundDecoder* decoder, char id[4], std::uint32_t* size) {
  BYTE header[8];
  if (!ReadExact(decoder, header, 8)) return false;
  std::memcpy(id, header, 4);
  std::memcpy(size, header + 4, 4);
  return true;
}

// Seeks to the end to measure the stream and then back, so the read position is unchanged
// afterwards.
LONG StreamSize(const StreamSource& source) {
  const LONG here = source.functions.tell(source.handle);
  source.functions.seek(source.handle, 0, SEEK_END);
  const LONG size = source.functions.tell(source.handle);
  source.functions.seek(source.handle, here, SEEK_SET);
  return size;
}

// Skips a chunk's body; false past the end of the stream.
bool SkipChunk(SoundDecoder* decoder, std::uint32_t bytes, LONG streamSize) {
  const StreamSource& source = decoder->source;
  const std::int64_t target = std::int64_t{source.functions.tell(source.handle)} + bytes;
  // A target at or beyond the stream size is refused, so a chunk body ending exactly at the end
  // also fails.
  if (target >= streamSize) return false;
  source.functions.seek(source.handle, static_cast<LONG>(target), SEEK_SET);
  return true;
}

}  // namespace

// The order is fixed: RIFF, WAVE, at most one "bext", then "fmt " at once. Any chunks between "fmt
// " and "data" are skipped.
int WalkWaveChunks(SoundDecoder* decoder, WaveChunks* chunks) {
  const StreamSource& source = decoder->source;
  const LONG streamSize = StreamSize(source);
  char id[4];
  std::uint32_t size = 0;
  char wave[4];
  if (!ReadChunkHeader(decoder, id, &size) || std::memcmp(id, "RIFF", 4) != 0) return -1;
  if (!ReadExact(decoder, wave, 4) || std::memcmp(wave, "WAVE", 4) != 0) return -1;
  if (!ReadChunkHeader(decoder, id, &size)) return -1;
  if (std::memcmp(id, "bext", 4) == 0) {
    if (!SkipChunk(decoder, size, streamSize) || !ReadChunkHeader(decoder, id, &size)) return -1;
  }
  if (std::memcmp(id, "fmt ", 4) != 0 || size > kLargestFormatChunk) return -1;
  // The recorded position is that of the fmt data, just after its eight-byte header.
  decoder->formatChunkPosition = static_cast<std::uint32_t>(source.functions.tell(source.handle));
  decoder->formatChunkSize = size;
  chunks->formatBytes = size;
  if (size != 0 && !ReadExact(decoder, chunks->format, size)) return -1;
  for (;;) {
    if (!ReadChunkHeader(decoder, id, &size)) return -1;
    if (std::memcmp(id, "data", 4) == 0) break;
    // Chunk bodies are padded to an even length, so an odd size skips one more byte: size 7 skips
    // 8.
    if (!SkipChunk(decoder, size + (size & 1), streamSize)) return -1;
  }
  const LONG start = source.functions.tell(source.handle);
  decoder->dataStart = static_cast<std::uint32_t>(start);
  // A data chunk that claims more than the file holds ends with the file.
  decoder->dataBytes = std::min<std::uint32_t>(size, static_cast<std::uint32_t>(streamSize - start));
  return 0;
}

int WaveFormatFromChunk(const WaveChunks& chunks, WAVEFORMATEX* format) {
  *format = WAVEFORMATEX{};
  // Fewer than 14 bytes cannot hold every field up to and including nBlockAlign (2+2+4+4+2).
  if (chunks.formatBytes < 14) return LogWrite("WAVE ファイルのフォーマット情報が不正です\n");
  // At most sizeof(WAVEFORMATEX) bytes are copied; the rest stay zero from the reset above.
  std::memcpy(format, chunks.format, std::min<std::size_t>(chunks.formatBytes, sizeof(WAVEFORMATEX)));
  if (format->nChannels == 0 || format->nBlockAlign == 0 || format->nSamplesPerSec == 0 ||
      format->nAvgBytesPerSec == 0) {
    return LogWrite("WAVE ファイルのフォーマット情報が不正です\n");
  }
  if (chunks.formatBytes == 16) {
    // For a 16-byte chunk the stored bits are replaced by block align per channel: block 4, 2
    // channels gives 16.
    format->wBitsPerSample = static_cast<WORD>(format->nBlockAlign / format->nChannels * 8);
    format->cbSize = 0;
  }
  return 0;
}
