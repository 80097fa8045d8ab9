// A whole Ogg Vorbis stream (not a chain of them) decoded in parts on
// several threads. Each part seeks on a vorbisfile of its own to its first
// sample and decodes its share straight into the block.
//
// vorbisfile seeks by granule position, and a stream's granules need not
// count from its first sample (a track trimmed without re-encoding, one cut
// out of a live stream, a page whose granule lies), so a seek may land
// elsewhere than one decode from the start reaches. Every seam is checked
// after the parts end: the part before decodes a little past its share, and
// its samples and its place in the stream must be those the next part
// starts with. Where a seam or the decoder's own end place disagrees, the
// caller decodes the stream whole, as one decode.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/window/window_system_state.h"
#include "sound/sound_decoder.h"

namespace {

// Less than about six seconds of CD sound is not worth a thread.
constexpr std::uint32_t kLeastPartBytes = 1u << 20;
constexpr DWORD kMostParts = 16;
// Samples decoded on both sides of a seam: more than the longest Vorbis
// block, so that the overlap spans a whole packet's output.
constexpr std::uint32_t kSeamSamples = 8192;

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

// Where a vorbisfile stands in the compressed stream: the end of the last
// page it took in, the packet bytes and segments of its pages not yet
// decoded, and the decoded samples not yet handed out. Two vorbisfiles over
// one stream that stand in one place hand out the same samples from there
// on, however they got there; samples alone could agree by chance (silence).
struct StreamPlace {
  ogg_int64_t pageEnd = -1;
  long bodyLeft = -1;
  long segmentsLeft = -1;
  int samplesLeft = -1;
  bool operator==(const StreamPlace&) const = default;
};

StreamPlace PlaceOf(OggVorbis_File& file) {
  return StreamPlace{file.offset, file.os.body_fill - file.os.body_returned,
                     file.os.lacing_fill - file.os.lacing_returned, vorbis_synthesis_pcmout(&file.vd, nullptr)};
}

// Up to `bytes` of PCM; fewer where the stream ends or breaks.
std::uint32_t ReadPcm(OggVorbis_File& file, std::uint32_t sampleWidth, BYTE* destination, std::uint32_t bytes) {
  const int width = static_cast<int>(sampleWidth);
  std::uint32_t done = 0;
  int section = 0;
  while (done < bytes) {
    // vorbisfile hands over at most one packet a call, however much is asked.
    const int ask = static_cast<int>(std::min<std::uint32_t>(bytes - done, 1u << 20));
    // 8-bit PCM is unsigned, wider PCM signed, as in WAVE files.
    const long read = ov_read(&file, reinterpret_cast<char*>(destination + done), ask, 0, width, width != 1, &section);
    if (read <= 0) break;
    done += static_cast<std::uint32_t>(read);
  }
  return done;
}

struct Part {
  MemoryCursor cursor;
  OggVorbis_File file;
  bool opened = false;
  std::uint32_t sampleWidth;
  ogg_int64_t firstSample;
  BYTE* share;
  std::uint32_t shareBytes;
  std::uint32_t seamBytes;  // decoded on each side of the seam after the share
  std::uint32_t decoded = 0;
  // The share's first seam bytes as this part's seek found them.
  std::uint32_t leadBytes = 0;
  StreamPlace placeAfterLead;
  // The decode from the part before, run on past its share's end.
  std::vector<BYTE> pastEnd;
  StreamPlace placeAfterPastEnd;
  StreamPlace placeAtEnd;
};

DWORD WINAPI DecodePart(LPVOID parameter) {
  Part& part = *static_cast<Part*>(parameter);
  OggVorbis_File& file = part.file;
  // The first part decodes from the start, as one decode does.
  if (!part.opened || (part.firstSample != 0 && ov_pcm_seek(&file, part.firstSample) != 0)) return 0;
  part.leadBytes = ReadPcm(file, part.sampleWidth, part.share, std::min(part.seamBytes, part.shareBytes));
  part.placeAfterLead = PlaceOf(file);
  part.decoded = part.leadBytes;
  if (part.decoded == std::min(part.seamBytes, part.shareBytes)) {
    part.decoded += ReadPcm(file, part.sampleWidth, part.share + part.decoded, part.shareBytes - part.decoded);
  }
  part.placeAtEnd = PlaceOf(file);
  if (part.decoded == part.shareBytes && !part.pastEnd.empty()) {
    part.pastEnd.resize(ReadPcm(file, part.sampleWidth, part.pastEnd.data(), part.seamBytes));
    part.placeAfterPastEnd = PlaceOf(file);
  }
  return 0;
}

// The part after `before` starts where one decode through `before` stands:
// over the seam both decoded the same bytes, and after it they stand at one
// place in the stream. The bytes alone are not enough: silence decodes
// alike wherever a seek lands in it, and the sound after it would shift.
// The place says where the part goes on from; the bytes, that what it wrote
// on its way there is what one decode writes.
bool SeamHolds(const Part& before, const Part& after) {
  return before.pastEnd.size() == after.leadBytes && before.placeAfterPastEnd == after.placeAfterLead &&
         std::equal(before.pastEnd.begin(), before.pastEnd.end(), after.share);
}

// The decoder's own vorbisfile brought to `end`, as one decode leaves it,
// checked against the part that ended there: it decodes the last seam
// bytes before `end` again and must find them and that part's place.
bool DecoderStandsAtEnd(SoundDecoder* decoder, const BYTE* pcm, std::uint32_t end, const Part& last) {
  const std::uint32_t block = decoder->format.nBlockAlign;
  const std::uint32_t lookBack = std::min(last.seamBytes, end);
  std::vector<BYTE> again(lookBack);
  if (SeekSoundDecoder(decoder, static_cast<std::int32_t>((end - lookBack) / block)) != 0) return false;
  const std::uint32_t read = ReadPcm(decoder->ogg.file, decoder->ogg.sampleWidth, again.data(), lookBack);
  decoder->position = end;
  return read == lookBack && PlaceOf(decoder->ogg.file) == last.placeAtEnd &&
         std::equal(again.begin(), again.end(), pcm + end - lookBack);
}

// The processors the system reported at start.
DWORD Processors() { return static_cast<DWORD>(std::max(WindowSystem().logicalProcessors, 1)); }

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

// The parts' vorbisfiles are made and cleared on this thread: what their
// set-up holds goes back to this thread's allocation arena, not to arenas
// of the parts' threads that would keep it after they end.
void RunParts(std::vector<Part>& parts) {
  for (Part& part : parts) {
    part.opened = ov_open_callbacks(&part.cursor, &part.file, nullptr, 0, kCursorCallbacks) == 0;
  }
  // The first part on this thread; a part whose thread cannot start, too.
  std::vector<HANDLE> threads(parts.size(), nullptr);
  for (std::size_t index = 1; index < parts.size(); ++index) {
    threads[index] = CreateThread(nullptr, 0, DecodePart, &parts[index], 0, nullptr);
  }
  for (std::size_t index = 0; index < parts.size(); ++index) {
    if (threads[index] == nullptr) DecodePart(&parts[index]);
  }
  for (HANDLE thread : threads) {
    if (thread == nullptr) continue;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  for (Part& part : parts) {
    if (part.opened) ov_clear(&part.file);
  }
}

}  // namespace

bool DecodeOggVorbisInParts(SoundDecoder* decoder, BYTE* pcm, std::uint32_t bytes, std::uint32_t* delivered) {
  *delivered = 0;
  const std::uint32_t block = decoder->format.nBlockAlign;
  const DWORD partCount = std::min({Processors(), kMostParts, bytes / kLeastPartBytes});
  // A chain of streams restarts its samples at each link.
  if (block == 0 || partCount < 2 || ov_streams(&decoder->ogg.file) != 1) return false;
  const std::vector<BYTE> compressed = CompressedCopy(decoder->source);
  if (compressed.empty()) return false;

  const std::uint64_t samples = bytes / block;
  std::vector<Part> parts(partCount);
  for (DWORD index = 0; index < partCount; ++index) {
    const std::uint64_t first = samples * index / partCount;
    const std::uint64_t end = samples * (index + 1) / partCount;
    Part& part = parts[index];
    part.cursor = MemoryCursor{compressed.data(), compressed.size(), 0};
    part.sampleWidth = decoder->ogg.sampleWidth;
    part.firstSample = static_cast<ogg_int64_t>(first);
    part.share = pcm + first * block;
    part.shareBytes = static_cast<std::uint32_t>((end - first) * block);
    part.seamBytes = kSeamSamples * block;
    if (index + 1 < partCount) part.pastEnd.resize(part.seamBytes);
  }
  RunParts(parts);

  // As one decode from the start: through the first part that ended short
  // of its share (a stream that held less than it claimed), each seam on
  // the way checked.
  std::size_t last = 0;
  std::uint32_t decoded = parts[0].decoded;
  while (parts[last].decoded == parts[last].shareBytes && last + 1 < parts.size()) {
    if (!SeamHolds(parts[last], parts[last + 1])) break;
    ++last;
    decoded += parts[last].decoded;
  }
  const bool whole = last + 1 == parts.size() || parts[last].decoded < parts[last].shareBytes;
  // vorbisfile hands out whole sample frames, so `decoded` is whole blocks.
  if (whole && DecoderStandsAtEnd(decoder, pcm, decoded, parts[last])) {
    *delivered = decoded;
    return true;
  }
  SeekSoundDecoder(decoder, 0);
  return false;
}
