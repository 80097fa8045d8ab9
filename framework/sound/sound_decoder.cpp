// The decoder front: set-up tries each decoder in turn, then reads, seeks,
// sizes and closes whatever kind took the data.
#include <algorithm>
#include <cstdlib>

#include "WqLib.h"
#include "core/base/tracked_allocator.h"
#include "sound/graph_conversion_hooks.h"
#include "sound/sound_decoder.h"
#include "sound/sound_state.h"

namespace {

// The first block of a whole decode; it doubles as the data comes.
constexpr std::uint32_t kFirstDecodeBlock = 1u << 26;

// A seek this close to the position is not worth a decoder seek.
constexpr std::int64_t kSeekSlackBytes = 16;

using DecoderSetup = int (*)(SoundDecoder*);

// `skipBit` is the decoder skip mask bit that bypasses this decoder. `rewindAfterFailure` sends
// the source back to its start before the next decoder is tried.
struct DecoderTry {
  std::uint32_t skipBit;
  DecoderSetup setup;
  bool rewindAfterFailure;
};

// The last resort positions the stream itself, so nothing rewinds after
// the MP3 attempt.
constexpr DecoderTry kDecoderOrder[] = {
    {kSkipWavePcm, SetupWavePcmDecoder, true},        {kSkipWaveAcm, SetupWaveAcmDecoder, true},
    {kSkipOggVorbis, SetupOggVorbisDecoder, true},    {kSkipMp3, SetupMp3Decoder, false},
    {kSkipDirectShow, SetupDirectShowDecoder, false},
};

// Kind 3, and any unknown kind, is refilled from the in-memory PCM block.
int RefillDecoder(SoundDecoder* decoder) {
  switch (decoder->kind) {
    case kDecoderWavePcm: return RefillWavePcmDecoder(decoder);
    case kDecoderAcm: return RefillAcmDecoder(decoder);
    case kDecoderOggVorbis: return RefillOggVorbisDecoder(decoder);
    default: return RefillPcmBlockDecoder(decoder);
  }
}

// Frees what the decoder's kind holds, leaving the read buffer.
void CloseDecoderKind(SoundDecoder* decoder) {
  switch (decoder->kind) {
    case kDecoderAcm: CloseAcmDecoder(decoder); break;
    case kDecoderOggVorbis:
      // Only an opened vorbisfile is cleared, so closing a decoder whose Ogg set-up never opened
      // is harmless.
      if (decoder->ogg.opened) ov_clear(&decoder->ogg.file);
      decoder->ogg.opened = 0;
      break;
    case kDecoderPcmBlock:
      TrackedFree(decoder->pcmBlock.block);
      decoder->pcmBlock.block = nullptr;
      break;
    default: break;
  }
}

}  // namespace

// The graph conversion hook fills the decoder as a PCM block; its result decides whether this last
// resort took the data.
int SetupDirectShowDecoder(SoundDecoder* decoder) { return GraphConversion().convert(decoder); }

int SetupSoundDecoder(const StreamSource* source, SoundDecoder* decoder) {
  decoder->movieSound = MovieSoundFlag;
  decoder->source = *source;
  const StreamFunctionTable& stream = decoder->source.functions;
  // Every attempt starts at offset 0 of the source, and the stream table is copied into the
  // decoder first.
  stream.seek(decoder->source.handle, 0, SEEK_SET);
  const std::uint32_t skip = SoundSystem().decoderSkipMask;
  bool found = false;
  for (const DecoderTry& attempt : kDecoderOrder) {
    if (skip & attempt.skipBit) continue;
    // The first decoder that accepts the data wins. A skipped or failed decoder leaves the next
    // one to try, and with none left the set-up fails with -1.
    if (attempt.setup(decoder) == 0) {
      found = true;
      break;
    }
    if (attempt.rewindAfterFailure) stream.seek(decoder->source.handle, 0, SEEK_SET);
  }
  if (!found) return -1;
  // The read buffer holds one read unit from the chosen decoder, with at least one byte so a zero
  // unit still allocates.
  decoder->readBuffer =
      static_cast<BYTE*>(TrackedAlloc(std::max<std::uint32_t>(decoder->readUnit, 1), __FILE__, __LINE__));
  if (decoder->readBuffer == nullptr) {
    // Without a read buffer the decoder is unusable, so what the chosen kind opened is freed and
    // `valid` stays unset.
    CloseDecoderKind(decoder);
    return -1;
  }
  decoder->bufferValid = 0;
  decoder->bufferConsumed = 0;
  decoder->position = 0;
  decoder->endReached = 0;
  decoder->valid = 1;
  return 0;
}

int ReadSoundDecoder(SoundDecoder* decoder, void* destination, std::uint32_t bytes) {
  if (!decoder->valid) return -1;
  if (decoder->endReached) return 0;
  auto* out = static_cast<BYTE*>(destination);
  std::uint32_t delivered = 0;
  // Copies out of the read buffer and refills it whenever it runs dry. Example: asking for 1000
  // bytes with 600 left takes 600, refills, then takes 400.
  while (delivered < bytes) {
    if (decoder->bufferValid == 0) {
      decoder->bufferConsumed = 0;
      // A refill that fails or yields nothing marks the end. This call returns what it got, and
      // later calls return 0 until a seek.
      if (RefillDecoder(decoder) != 0 || decoder->bufferValid == 0) {
        decoder->endReached = 1;
        break;
      }
    }
    const std::uint32_t take = std::min(bytes - delivered, decoder->bufferValid);
    const BYTE* from = decoder->readBuffer + decoder->bufferConsumed;
    std::copy(from, from + take, out + delivered);
    delivered += take;
    decoder->bufferValid -= take;
    decoder->bufferConsumed += take;
    decoder->position += take;
  }
  return static_cast<int>(delivered);
}

int SeekSoundDecoder(SoundDecoder* decoder, std::int32_t sample) {
  // `sample` counts blocks, so the byte target is `nBlockAlign` times it. For example, 4 bytes a
  // block and sample 1000 give 4000.
  const std::int64_t target = std::int64_t{decoder->format.nBlockAlign} * sample;
  // With the position at 3990 and a target of 4000, the gap of 10 is under 16, so nothing moves
  // and `endReached` is left as it was.
  if (std::llabs(target - decoder->position) < kSeekSlackBytes) return 0;
  int result = 0;
  switch (decoder->kind) {
    case kDecoderWavePcm:
      // Plain PCM seeks the source itself to the data chunk start plus the target and drops the
      // buffered bytes.
      decoder->source.functions.seek(decoder->source.handle, static_cast<LONG>(decoder->dataStart + target), SEEK_SET);
      decoder->bufferValid = 0;
      decoder->position = static_cast<std::uint32_t>(target);
      break;
    case kDecoderAcm: result = SeekAcmDecoder(decoder, sample); break;
    case kDecoderOggVorbis: result = SeekOggVorbisDecoder(decoder, sample); break;
    default:
      // The block read position is clamped to the block's size, but `position` records the target
      // as asked.
      decoder->pcmBlock.readPosition = std::min(static_cast<std::uint32_t>(target), decoder->pcmBlock.bytes);
      decoder->bufferValid = 0;
      decoder->position = static_cast<std::uint32_t>(target);
      break;
  }
  // Any seek that did happen clears the end mark, so reading can resume.
  decoder->endReached = 0;
  return result;
}

int CloseSoundDecoder(SoundDecoder* decoder) {
  if (!decoder->valid) return -1;
  // The read buffer goes first, then the kind's own resources. A decoder that was never set up is
  // refused with -1.
  TrackedFree(decoder->readBuffer);
  decoder->readBuffer = nullptr;
  CloseDecoderKind(decoder);
  decoder->valid = 0;
  return 0;
}

int GetSoundDecoderFormat(const SoundDecoder* decoder, WAVEFORMATEX* format) {
  *format = decoder->format;
  return 0;
}

// The size each kind reports, which for files can be a claim rather than what the data holds.
std::uint32_t GetSoundDecoderPcmSize(SoundDecoder* decoder) {
  switch (decoder->kind) {
    case kDecoderWavePcm: return decoder->dataBytes;
    case kDecoderAcm: return GetAcmDecoderPcmSize(decoder);
    case kDecoderOggVorbis: return OggVorbisPcmBytes(decoder);
    default: return decoder->pcmBlock.bytes;
  }
}

int DecodeSoundToMemory(SoundDecoder* decoder, WAVEFORMATEX* format, void** block, std::uint32_t* bytes) {
  const std::uint32_t size = GetSoundDecoderPcmSize(decoder);
  SeekSoundDecoder(decoder, 0);
  // The size a file claims is only believed as far as its data reaches:
  // the block grows as the data comes.
  std::uint32_t capacity = std::min(std::max<std::uint32_t>(size, 1), kFirstDecodeBlock);
  auto* pcm = static_cast<BYTE*>(TrackedAlloc(capacity, __FILE__, __LINE__));
  if (pcm == nullptr) return -1;
  std::uint32_t delivered = 0;
  // Ogg Vorbis is decoded in parts on several threads only when the whole claimed size fit into
  // the first block and the parallel decode agreed. Otherwise the loop below decodes serially.
  const bool sharedOut =
      decoder->kind == kDecoderOggVorbis && capacity == size && DecodeOggVorbisInParts(decoder, pcm, size, &delivered);
  while (!sharedOut && delivered < size) {
    if (delivered == capacity) {
      // Grows by doubling while more than the current capacity is still claimed, else straight to
      // the claimed size. For example, 150 MiB claimed goes 64, then 128, then 150 MiB.
      const std::uint32_t grown = size - capacity > capacity ? 2 * capacity : size;
      auto* larger = static_cast<BYTE*>(TrackedRealloc(pcm, grown, __FILE__, __LINE__));
      if (larger == nullptr) {
        // A failed growth frees everything decoded so far and returns -1.
        TrackedFree(pcm);
        return -1;
      }
      pcm = larger;
      capacity = grown;
    }
    std::int64_t read = 0;
    if (decoder->kind == kDecoderWavePcm) {
      // Plain PCM reads the source directly into the block, bypassing the read buffer.
      read = decoder->source.functions.read(pcm + delivered, 1, capacity - delivered, decoder->source.handle);
    } else {
      read = ReadSoundDecoder(decoder, pcm + delivered, capacity - delivered);
    }
    // A read of zero or less ends the decode with what was delivered, even short of the claimed
    // size.
    if (read <= 0) break;
    delivered += static_cast<std::uint32_t>(read);
  }
  // Whole blocks only: a file cut inside a block ends at the block before.
  if (decoder->format.nBlockAlign != 0) delivered -= delivered % decoder->format.nBlockAlign;
  // A file that claimed more than it held keeps no unused tail.
  if (delivered != 0 && delivered < capacity) {
    // If the shrink fails, the larger block is kept. When nothing was delivered, the block is
    // returned as allocated with a size of 0.
    if (void* fitted = TrackedRealloc(pcm, delivered, __FILE__, __LINE__)) pcm = static_cast<BYTE*>(fitted);
  }
  *format = decoder->format;
  *block = pcm;
  *bytes = delivered;
  return 0;
}

int CreateTempWaveImage(void** image, std::uint32_t* size, const WAVEFORMATEX* format, std::uint32_t formatSize,
                        const void* pcm, std::uint32_t pcmBytes) {
  // The 28 extra bytes are the 12-byte RIFF/WAVE header plus the 8-byte headers of the fmt and
  // data chunks.
  const std::uint32_t total = formatSize + pcmBytes + 28;
  auto* bytes = static_cast<BYTE*>(TrackedAllocZero(total, __FILE__, __LINE__));
  if (bytes == nullptr) return LogWrite("仮WAVEファイルイメージ用のメモリ確保に失敗しました\n");
  auto put32 = [](BYTE* at, std::uint32_t value) { std::copy_n(reinterpret_cast<const BYTE*>(&value), 4, at); };
  std::copy_n("RIFF", 4, bytes);
  // The RIFF size counts everything after its own 8 bytes; values are copied in memory order.
  put32(bytes + 4, total - 8);
  std::copy_n("WAVEfmt ", 8, bytes + 8);
  put32(bytes + 16, formatSize);
  // Format bytes beyond a WAVEFORMATEX are not copied. They stay zero from the zeroed allocation,
  // while the chunk still declares `formatSize`.
  std::copy_n(reinterpret_cast<const BYTE*>(format), std::min<std::uint32_t>(formatSize, sizeof(WAVEFORMATEX)),
              bytes + 20);
  // The data chunk follows the declared format size. For example, 16 format bytes put "data" at
  // offset 36 and the samples at 44.
  BYTE* data = bytes + 20 + formatSize;
  std::copy_n("data", 4, data);
  put32(data + 4, pcmBytes);
  const auto* samples = static_cast<const BYTE*>(pcm);
  std::copy(samples, samples + pcmBytes, data + 8);
  *image = bytes;
  *size = total;
  return 0;
}

int ReadWholeStream(const StreamSource* source, void** block, std::uint32_t* bytes) {
  const StreamFunctionTable& stream = source->functions;
  // The size comes from seeking to the end and reading the position there, then the stream is
  // rewound for the single read.
  stream.seek(source->handle, 0, SEEK_END);
  const LONG size = stream.tell(source->handle);
  stream.seek(source->handle, 0, SEEK_SET);
  // An empty or unsized stream gets no block and fails through LogWrite. The caller owns a
  // returned block and frees it through the tracked allocator.
  void* data = size > 0 ? TrackedAlloc(static_cast<std::size_t>(size), __FILE__, __LINE__) : nullptr;
  if (data == nullptr) return LogWrite("ストリームの読み込みに必要なメモリの確保に失敗しました");
  stream.read(data, static_cast<std::size_t>(size), 1, source->handle);
  *block = data;
  *bytes = static_cast<std::uint32_t>(size);
  return 0;
}
