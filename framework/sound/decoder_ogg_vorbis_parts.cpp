// A whole Ogg Vorbis stream (not a chain of them) decoded in parts on
// several threads. Each part seeks on a vorbisfile of its own to its first
// sample and decodes its share straight into the block. vorbisfile's seeks
// are sample-exact and lap from the packet before, so the parts join into
// the very PCM that one decode from the start gives.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "sound/sound_decoder.h"

namespace {

// Less than about six seconds of CD sound is not worth a thread.
constexpr std::uint32_t kLeastPartBytes = 1u << 20;
constexpr DWORD kMostParts = 16;

struct MemoryCursor {
  const BYTE* data;
  std::size_t size;
  std::size_t at;
};

size_t CursorRead(void* destination, size_t size, size_t count, void* data) {
  auto* cursor = static_cast<MemoryCursor*>(data);
  const std::size_t bytes = std::min(size * count, cursor->size - cursor->at);
  std::copy_n(cursor->data + cursor->at, bytes, static_cast<BYTE*>(destination));
  cursor->at += bytes;
  return size == 0 ? 0 : bytes / size;
}

int CursorSeek(void* data, ogg_int64_t offset, int whence) {
  auto* cursor = static_cast<MemoryCursor*>(data);
  const ogg_int64_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? static_cast<ogg_int64_t>(cursor->at)
                                                : static_cast<ogg_int64_t>(cursor->size);
  const ogg_int64_t target = base + offset;
  if (target < 0 || target > static_cast<ogg_int64_t>(cursor->size)) return -1;
  cursor->at = static_cast<std::size_t>(target);
  return 0;
}

long CursorTell(void* data) { return static_cast<long>(static_cast<MemoryCursor*>(data)->at); }

constexpr ov_callbacks kCursorCallbacks = {CursorRead, CursorSeek, nullptr, CursorTell};

struct Part {
  const BYTE* compressed;
  std::size_t compressedBytes;
  std::uint32_t sampleWidth;
  ogg_int64_t firstSample;
  BYTE* share;
  std::uint32_t shareBytes;
  std::uint32_t decoded;
};

DWORD WINAPI DecodePart(LPVOID parameter) {
  Part& part = *static_cast<Part*>(parameter);
  MemoryCursor cursor{part.compressed, part.compressedBytes, 0};
  OggVorbis_File file;
  if (ov_open_callbacks(&cursor, &file, nullptr, 0, kCursorCallbacks) != 0) return 0;
  if (ov_pcm_seek(&file, part.firstSample) == 0) {
    int section = 0;
    const int width = static_cast<int>(part.sampleWidth);
    while (part.decoded < part.shareBytes) {
      // vorbisfile hands over at most one packet a call, however much is asked.
      const int ask = static_cast<int>(std::min<std::uint32_t>(part.shareBytes - part.decoded, 1u << 20));
      const long read =
          ov_read(&file, reinterpret_cast<char*>(part.share + part.decoded), ask, 0, width, width != 1, &section);
      if (read <= 0) break;
      part.decoded += static_cast<std::uint32_t>(read);
    }
  }
  ov_clear(&file);
  return 0;
}

DWORD Processors() {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  return std::max<DWORD>(system.dwNumberOfProcessors, 1);
}

// The whole compressed stream, read through the decoder's source, which is
// left where it stood for the decoder's own vorbisfile.
std::vector<BYTE> CompressedCopy(const StreamSource& source) {
  const StreamFunctionTable& stream = source.functions;
  const LONG start = stream.tell(source.handle);
  stream.seek(source.handle, 0, SEEK_END);
  const LONG size = stream.tell(source.handle);
  std::vector<BYTE> copy;
  if (start >= 0 && size > 0 && stream.seek(source.handle, 0, SEEK_SET) == 0) {
    copy.resize(static_cast<std::size_t>(size));
    const std::int64_t read = stream.read(copy.data(), copy.size(), 1, source.handle);
    if (read < 0) copy.clear();
  }
  stream.seek(source.handle, start, SEEK_SET);
  return copy;
}

}  // namespace

bool DecodeOggVorbisInParts(SoundDecoder* decoder, BYTE* pcm, std::uint32_t bytes, std::uint32_t* delivered) {
  const std::uint32_t block = decoder->format.nBlockAlign;
  const DWORD parts = std::min({Processors(), kMostParts, bytes / kLeastPartBytes});
  // Seeks are sample-exact within one stream, not across chained ones.
  if (block == 0 || parts < 2 || ov_streams(&decoder->ogg.file) != 1) return false;
  const std::vector<BYTE> compressed = CompressedCopy(decoder->source);
  if (compressed.empty()) return false;

  const std::uint64_t samples = bytes / block;
  std::vector<Part> shares(parts);
  for (DWORD index = 0; index < parts; ++index) {
    const std::uint64_t first = samples * index / parts;
    const std::uint64_t end = index + 1 == parts ? samples : samples * (index + 1) / parts;
    shares[index] = Part{compressed.data(),
                         compressed.size(),
                         decoder->ogg.sampleWidth,
                         static_cast<ogg_int64_t>(first),
                         pcm + first * block,
                         static_cast<std::uint32_t>((end - first) * block),
                         0};
  }
  // The first part on this thread; a part whose thread cannot start, too.
  std::vector<HANDLE> threads(parts, nullptr);
  for (DWORD index = 1; index < parts; ++index) {
    threads[index] = CreateThread(nullptr, 0, DecodePart, &shares[index], 0, nullptr);
  }
  for (DWORD index = 0; index < parts; ++index) {
    if (threads[index] == nullptr) DecodePart(&shares[index]);
  }
  for (HANDLE thread : threads) {
    if (thread == nullptr) continue;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  // As one decode from the start: what came before the first part that
  // ended short of its share, a stream that held less than it claimed.
  *delivered = 0;
  for (const Part& part : shares) {
    *delivered += part.decoded;
    if (part.decoded < part.shareBytes) break;
  }
  // The decoder stands where one decode would have left it.
  SeekSoundDecoder(decoder, static_cast<std::int32_t>(*delivered / block));
  // The parts' threads left their decoders' memory free in allocation
  // arenas of their own, which keep it: handed back, the process stays as
  // small as one decode leaves it.
  malloc_trim(0);
  return true;
}
