// The decode of a whole Ogg Vorbis stream in parts on several threads: the
// bytes of one decode from the start, whatever the stream's granule
// positions say; the size from which a stream is shared out; and where the
// decode leaves the decoder for the reads and seeks after it.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/base/tracked_allocator.h"
#include "core/window/window_system_state.h"
#include "encoders.h"
#include "lying_ogg_reads.h"
#include "sound/sound_decoder.h"
#include "sound/sound_state.h"
#include "support/framework/memory_sound_decoder.h"
#include "support/framework/sound_fixture.h"

namespace {

using wqtest::MemoryDecoder;
using OggVorbisPartsTest = wqtest::SoundTest;

// The pages of an Ogg stream, each whole; a torn last page is left out.
std::vector<std::string> OggPages(const std::string& stream) {
  std::vector<std::string> pages;
  std::size_t at = 0;
  while (at + 27 <= stream.size()) {
    const auto segments = static_cast<unsigned char>(stream[at + 26]);
    std::size_t bytes = 27u + segments;
    for (std::size_t segment = 0; at + 27 + segment < stream.size() && segment < segments; ++segment)
      bytes += static_cast<unsigned char>(stream[at + 27 + segment]);
    if (at + bytes > stream.size()) break;
    pages.push_back(stream.substr(at, bytes));
    at += bytes;
  }
  return pages;
}

ogg_int64_t GranuleOf(const std::string& page) {
  ogg_int64_t granule = 0;
  std::memcpy(&granule, page.data() + 6, sizeof granule);
  return granule;
}

// The page with another granule position, sequence number and end-of-stream
// flag, its checksum sealed again.
std::string Repaged(std::string page, ogg_int64_t granule, std::uint32_t sequence, bool last) {
  std::memcpy(page.data() + 6, &granule, sizeof granule);
  std::memcpy(page.data() + 18, &sequence, sizeof sequence);
  page[5] = static_cast<char>(last ? page[5] | 0x04 : page[5] & ~0x04);
  auto* bytes = reinterpret_cast<unsigned char*>(page.data());
  const long headerBytes = 27 + bytes[26];
  ogg_page sealed{bytes, headerBytes, bytes + headerBytes, static_cast<long>(page.size()) - headerBytes};
  ogg_page_checksum_set(&sealed);
  return page;
}

// Every page's granule position through `change` (given the page's index
// and granule): a stream as a trimming tool, a live capture or a faulty
// muxer leaves it.
template <typename Change>
std::string WithGranules(const std::string& stream, Change change) {
  const std::vector<std::string> pages = OggPages(stream);
  std::string changed;
  for (std::size_t index = 0; index < pages.size(); ++index) {
    std::uint32_t sequence = 0;
    std::memcpy(&sequence, pages[index].data() + 18, sizeof sequence);
    changed += Repaged(pages[index], change(static_cast<int>(index), GranuleOf(pages[index])), sequence,
                       (pages[index][5] & 0x04) != 0);
  }
  return changed;
}

// One stream whose audio pages are those of `stream` (its headers in two
// pages, as oggenc writes them) `times` over, its granules running on.
std::string AudioRepeated(const std::string& stream, int times) {
  const std::vector<std::string> pages = OggPages(stream);
  const ogg_int64_t length = GranuleOf(pages.back());
  std::string repeated = pages[0] + pages[1];
  std::uint32_t sequence = 2;
  for (int time = 0; time < times; ++time) {
    for (std::size_t index = 2; index < pages.size(); ++index) {
      const ogg_int64_t granule = GranuleOf(pages[index]);
      repeated += Repaged(pages[index], granule <= 0 ? granule : granule + time * length, sequence++,
                          time + 1 == times && index + 1 == pages.size());
    }
  }
  return repeated;
}

// Eight parts whatever this machine has, seams all over the stream; the
// processor count and the Ogg sample width are given back at the end.
class EightParts {
 public:
  EightParts() { WindowSystem().logicalProcessors = 8; }
  ~EightParts() {
    WindowSystem().logicalProcessors = processors_;
    SoundSystem().oggSampleWidth = width_;
  }
  EightParts(const EightParts&) = delete;
  EightParts& operator=(const EightParts&) = delete;

 private:
  int processors_ = WindowSystem().logicalProcessors;
  std::int32_t width_ = SoundSystem().oggSampleWidth;
};

// 2 MiB of 16-bit mono PCM: the least that is shared out, in two parts.
constexpr ogg_int64_t kLeastSharedFrames = 1 << 20;
// Silence over the middle, where the seam of two parts falls.
constexpr ogg_int64_t kSilenceFirst = 480000;
constexpr ogg_int64_t kSilenceEnd = 580000;
// Granules ahead of the samples by less than the silence is long.
constexpr ogg_int64_t kGranulesAhead = 20000;

// After the two pages of headers.
constexpr int kFirstSoundPage = 2;

// Noise with a silent middle, kLeastSharedFrames long, encoded once.
const std::string& NoiseWithSilentMiddle() {
  static const std::string stream = [] {
    assetgen::SoundBuffer sound{1, 44100, std::vector<float>(kLeastSharedFrames)};
    std::uint32_t seed = 1;
    for (ogg_int64_t frame = 0; frame < kLeastSharedFrames; ++frame) {
      seed = seed * 1664525u + 1013904223u;
      const bool silent = frame >= kSilenceFirst && frame < kSilenceEnd;
      sound.samples[frame] = silent ? 0.0f : static_cast<float>(seed >> 8) / (1 << 24) - 0.5f;
    }
    const assetgen::Bytes bytes = assetgen::EncodeOgg(sound, 0.0f);
    return std::string(bytes.begin(), bytes.end());
  }();
  return stream;
}

// Whether the stream decodes in parts: it is shared out and every seam holds.
bool DecodesInParts(const std::string& stream) {
  MemoryDecoder decoder(stream);
  if (decoder.result() != 0) return false;
  std::vector<BYTE> pcm(GetSoundDecoderPcmSize(&decoder.decoder()));
  std::uint32_t delivered = 0;
  return DecodeOggVorbisInParts(&decoder.decoder(), pcm.data(), static_cast<std::uint32_t>(pcm.size()), &delivered);
}

// The stream decoded into memory, as the sound loader decodes it, gives the
// bytes of one decode from the start, as far as the stream claims, and
// leaves the decoder where that decode leaves it: the next read, and a seek
// back near the end (8192 frames before it, where the decode's check of its
// own end place reads from) and the read after it, are those of one decode.
void ExpectTheBytesOfOneDecode(const std::string& stream, const std::string& name) {
  MemoryDecoder reference(stream);
  MemoryDecoder parts(stream);
  ASSERT_EQ(parts.result(), 0) << name;
  ASSERT_EQ(parts.decoder().kind, kDecoderOggVorbis) << name;
  std::vector<BYTE> expected(GetSoundDecoderPcmSize(&reference.decoder()));
  const int read = ReadSoundDecoder(&reference.decoder(), expected.data(), expected.size());
  expected.resize(read > 0 ? read : 0);
  WAVEFORMATEX format{};
  void* pcm = nullptr;
  std::uint32_t bytes = 0;
  ASSERT_EQ(DecodeSoundToMemory(&parts.decoder(), &format, &pcm, &bytes), 0) << name;
  const auto* decoded = static_cast<const BYTE*>(pcm);
  EXPECT_EQ(bytes, expected.size()) << name;
  EXPECT_EQ(std::mismatch(expected.begin(), expected.end(), decoded, decoded + bytes).first - expected.begin(),
            static_cast<std::ptrdiff_t>(expected.size()))
      << name << ": the first byte that differs";
  TrackedFree(pcm);
  const auto expectTheSameRead = [&](const char* when) {
    BYTE next[64] = {};
    BYTE nextInParts[64] = {};
    EXPECT_EQ(ReadSoundDecoder(&parts.decoder(), nextInParts, sizeof nextInParts),
              ReadSoundDecoder(&reference.decoder(), next, sizeof next))
        << name << ", " << when;
    EXPECT_TRUE(std::equal(std::begin(next), std::end(next), std::begin(nextInParts))) << name << ", " << when;
  };
  expectTheSameRead("after the decode");
  const auto nearEnd = static_cast<std::int32_t>(expected.size() / format.nBlockAlign) - 8192;
  EXPECT_EQ(SeekSoundDecoder(&parts.decoder(), nearEnd), SeekSoundDecoder(&reference.decoder(), nearEnd)) << name;
  expectTheSameRead("after a seek back near the end");
}

// A stream long enough to be decoded in parts on several threads decodes to
// the bytes of one decode from the start, at 16 and at 8 bits (unsigned),
// whatever its granule positions say: whole; cut short; with a hole (its
// last page kept, so that it claims its whole length, and decodes to the
// hole only), and with much data after the hole; trimmed without
// re-encoding (its granules no longer count from its first sample);
// starting at a late granule; with one middle page whose granule lies; and
// two streams chained (with the same or other channel counts). Those whose
// granules count their samples from the first are decoded in parts; the
// others may be decoded whole.
TEST_F(OggVorbisPartsTest, LongStreamsDecodeToTheBytesOfOneDecode) {
  for (const char* tool : {"sox", "oggenc", "ffmpeg"}) {
    if (!wqtest::ToolExists(tool)) GTEST_SKIP() << tool << " missing";
  }
  const std::string base = dir_.path().string();
  // sox -R: the same noise in every run.
  ASSERT_TRUE(wqtest::RunTool("sox -R -n -r 44100 -c 2 -b 16 " + base + "/noise.wav synth 40 pinknoise vol 0.5"));
  ASSERT_TRUE(wqtest::RunTool("sox -R -n -r 22050 -c 2 -b 16 " + base + "/sweep.wav synth 30 sine 200-2000 vol 0.5"));
  ASSERT_TRUE(wqtest::RunTool("sox " + base + "/sweep.wav -c 1 " + base + "/mono.wav"));
  for (const char* name : {"noise", "sweep", "mono"}) {
    ASSERT_TRUE(wqtest::RunTool("oggenc -Q -q 3 -o " + base + "/" + name + ".ogg " + base + "/" + name + ".wav"));
  }
  ASSERT_TRUE(
      wqtest::RunTool("ffmpeg -loglevel error -y -ss 10 -i " + base + "/noise.ogg -c copy " + base + "/trimmed.ogg"));
  const std::string noise = dir_.ReadFile("noise.ogg");
  const std::string sweep = dir_.ReadFile("sweep.ogg");
  const std::string mono = dir_.ReadFile("mono.ogg");
  const auto late = [](int, ogg_int64_t granule) { return granule > 0 ? granule + 1234 : granule; };
  const int middlePage = static_cast<int>(OggPages(noise).size() / 2);
  // At 8 bits only the streams that still claim enough to be shared out.
  const struct {
    const char* name;
    std::string bytes;
    bool atEightBits;
    bool inParts;  // its granules count its samples from the first
  } cases[] = {
      {"whole", noise, true, true},
      {"cut short", noise.substr(0, noise.size() * 4 / 5), true, true},
      {"with a hole", noise.substr(0, noise.size() * 2 / 5) + noise.substr(noise.rfind("OggS")), false, false},
      {"with data after a hole",
       noise.substr(0, noise.size() * 2 / 5) + noise.substr(noise.find("OggS", noise.size() * 3 / 5)), true, false},
      {"trimmed", dir_.ReadFile("trimmed.ogg"), true, false},
      {"starting late", WithGranules(noise, late), true, false},
      {"with a lying middle page",
       WithGranules(
           noise,
           [middlePage](int index, ogg_int64_t granule) { return index == middlePage ? granule + 122598 : granule; }),
       true, false},
      {"chained", sweep + noise, false, false},
      {"chained with other channels", mono + noise, false, false}};
  const EightParts eightParts;
  for (const std::uint32_t width : {2u, 1u}) {
    SoundSystem().oggSampleWidth = static_cast<std::int32_t>(width);
    for (const auto& c : cases) {
      if (width == 1 && !c.atEightBits) continue;
      const std::string name = std::string(c.name) + ", " + std::to_string(8 * width) + " bits";
      MemoryDecoder claim(c.bytes);
      ASSERT_GT(GetSoundDecoderPcmSize(&claim.decoder()), 2u << 20) << name << ": too short to be shared out";
      ExpectTheBytesOfOneDecode(c.bytes, name);
      if (c.inParts) {
        EXPECT_TRUE(DecodesInParts(c.bytes)) << name;
      }
    }
  }
}

// Streams of two parts' PCM, the least that is shared out, silent over the
// seam, decode to the bytes of one decode: in parts where every part starts
// where one decode stands; a frame shorter, whole. A first page of sound
// without a granule position sends a seek to the start on to the next page:
// the first part decodes from the start, as one decode does. Granules that
// run ahead of the samples from well before the silence on (pages
// relabelled without their samples) land the second part's seek in the
// silence short of where one decode stands: the seam's bytes agree, silence
// against silence, and only the places in the stream tell that the sound
// after the silence would come late.
TEST_F(OggVorbisPartsTest, TwoPartStreamsDecodeInPartsWhereEverySeamHolds) {
  const std::string& stream = NoiseWithSilentMiddle();
  const struct {
    const char* name;
    std::string bytes;
    bool inParts;
  } cases[] = {
      {"two parts' PCM", stream, true},
      {"a frame short of two parts' PCM",
       WithGranules(stream,
                    [](int, ogg_int64_t granule) { return granule == kLeastSharedFrames ? granule - 1 : granule; }),
       false},
      {"the first page of sound without a granule position",
       WithGranules(stream, [](int index, ogg_int64_t granule) { return index == kFirstSoundPage ? -1 : granule; }),
       true},
      {"granules ahead of the samples",
       WithGranules(
           stream,
           [](int, ogg_int64_t granule) { return granule > kSilenceFirst / 2 ? granule + kGranulesAhead : granule; }),
       false},
  };
  const EightParts eightParts;
  for (const auto& c : cases) {
    ExpectTheBytesOfOneDecode(c.bytes, c.name);
    EXPECT_EQ(DecodesInParts(c.bytes), c.inParts) << c.name;
  }
}

// A part whose decode writes other bytes over the seam than one decode
// writes there, though it stands where one decode stands after them, is
// not taken: the stream is decoded whole.
TEST_F(OggVorbisPartsTest, ASeamWhoseBytesDifferIsNotTaken) {
  const EightParts eightParts;
  const wqtest::LyingOggReads lies;
  ExpectTheBytesOfOneDecode(NoiseWithSilentMiddle(), "the second part's first byte read wrong");
  EXPECT_FALSE(DecodesInParts(NoiseWithSilentMiddle()));
}

// A stream whose PCM is larger than the block the decode starts with is
// decoded by one decode, which grows the block: the parts, which write
// straight into the block, never run past its end.
TEST_F(OggVorbisPartsTest, StreamsPastTheFirstBlockDecodeWhole) {
  for (const char* tool : {"sox", "oggenc"}) {
    if (!wqtest::ToolExists(tool)) GTEST_SKIP() << tool << " missing";
  }
  const std::string base = dir_.path().string();
  ASSERT_TRUE(wqtest::RunTool("sox -R -n -r 44100 -c 2 -b 16 " + base + "/noise.wav synth 40 pinknoise vol 0.5"));
  ASSERT_TRUE(wqtest::RunTool("oggenc -Q -q 0 -o " + base + "/noise.ogg " + base + "/noise.wav"));
  const std::string stream = AudioRepeated(dir_.ReadFile("noise.ogg"), 10);
  const EightParts eightParts;
  MemoryDecoder reference(stream);
  MemoryDecoder whole(stream);
  ASSERT_EQ(whole.result(), 0);
  const std::uint32_t claimed = GetSoundDecoderPcmSize(&whole.decoder());
  ASSERT_GT(claimed, 64u << 20);
  std::vector<BYTE> expected(claimed);
  const int read = ReadSoundDecoder(&reference.decoder(), expected.data(), claimed);
  ASSERT_GT(read, 64 << 20);
  WAVEFORMATEX format{};
  void* pcm = nullptr;
  std::uint32_t bytes = 0;
  ASSERT_EQ(DecodeSoundToMemory(&whole.decoder(), &format, &pcm, &bytes), 0);
  EXPECT_EQ(bytes, static_cast<std::uint32_t>(read));
  EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + read, static_cast<const BYTE*>(pcm)));
  TrackedFree(pcm);
}

}  // namespace
