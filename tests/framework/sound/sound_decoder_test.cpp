// The decoders over memory streams: the WAVE chunk walk and its format
// rules, the audio compression manager's path for WAVE and MP3, MPEG frame
// headers and tags, seeking, and a table of damaged files that are refused
// or played to the end of their good data.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "WqLib.h"
#include "core/base/tracked_allocator.h"
#include "core/files/stream_memory.h"
#include "core/window/window_system_state.h"
#include "sound/mp3_frame_header.h"
#include "sound/sound_decoder.h"
#include "sound/sound_record.h"
#include "sound/sound_state.h"
#include "support/framework/sound_fixture.h"

namespace {

using wqtest::kMixRate;

// A decoder over a memory copy of the bytes, closed at the end.
class MemoryDecoder {
 public:
  explicit MemoryDecoder(std::string bytes) : bytes_(std::move(bytes)) {
    stream_ =
        StreamSource{*GetMemoryStreamFunctions(), OpenMemoryStream(bytes_.data(), static_cast<LONG>(bytes_.size()))};
    result_ = SetupSoundDecoder(&stream_, &decoder_);
  }
  ~MemoryDecoder() {
    if (result_ == 0) CloseSoundDecoder(&decoder_);
    CloseMemoryStream(stream_.handle);
  }
  MemoryDecoder(const MemoryDecoder&) = delete;
  MemoryDecoder& operator=(const MemoryDecoder&) = delete;

  int result() const { return result_; }
  SoundDecoder& decoder() { return decoder_; }
  std::vector<std::int16_t> ReadAll() {
    std::vector<std::int16_t> samples;
    std::int16_t block[512];
    int read = 0;
    while ((read = ReadSoundDecoder(&decoder_, block, sizeof block)) > 0)
      samples.insert(samples.end(), block, block + read / 2);
    return samples;
  }

 private:
  std::string bytes_;
  StreamSource stream_{};
  SoundDecoder decoder_{};
  int result_ = -1;
};

using SoundDecoderTest = wqtest::SoundTest;

std::string ReadBinary(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST_F(SoundDecoderTest, WaveChunkWalkFollowsTheFormatRules) {
  const std::vector<std::int16_t> samples = wqtest::PatternSamples(600);
  // A 16-byte "fmt " whose bits field lies: the block align decides.
  std::string lying = wqtest::FormatChunk(WAVE_FORMAT_PCM, 2, 22050, 16);
  lying[14] = 8;
  // An odd-sized chunk before "data" is followed by one pad byte; a
  // "bext" chunk may stand before "fmt ".
  const std::string odd = std::string("LIST") + std::string("\x03\0\0\0", 4) + "abc" + '\0';
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"bits from the block align", wqtest::WaveImage{lying, "", wqtest::Pcm16Bytes(samples)}.Build()},
      {"odd chunk padded",
       wqtest::WaveImage{wqtest::FormatChunk(WAVE_FORMAT_PCM, 2, 22050, 16), odd, wqtest::Pcm16Bytes(samples)}.Build()},
      {"18-byte fmt",
       wqtest::WaveImage{wqtest::FormatChunk(WAVE_FORMAT_PCM, 2, 22050, 16, 18), "", wqtest::Pcm16Bytes(samples)}
           .Build()},
  };
  std::string bext = wqtest::PcmWave(2, 22050, samples);
  bext.insert(12, std::string("bext") + std::string("\x04\0\0\0", 4) + "1234");
  const std::uint32_t riffSize = static_cast<std::uint32_t>(bext.size() - 8);
  std::memcpy(bext.data() + 4, &riffSize, 4);
  for (Case& c : cases) {
    MemoryDecoder decoder(c.file);
    ASSERT_EQ(decoder.result(), 0) << c.what;
    EXPECT_EQ(decoder.decoder().kind, kDecoderWavePcm) << c.what;
    EXPECT_EQ(decoder.decoder().format.wBitsPerSample, 16) << c.what;
    EXPECT_EQ(decoder.decoder().format.cbSize, 0) << c.what;
    EXPECT_EQ(decoder.ReadAll(), samples) << c.what;
  }
  MemoryDecoder withBext(bext);
  ASSERT_EQ(withBext.result(), 0);
  EXPECT_EQ(withBext.ReadAll(), samples);
}

// With the PCM decoder skipped, a PCM WAVE goes through the audio
// compression manager and decodes to the same samples.
TEST_F(SoundDecoderTest, SkippingThePcmDecoderSendsWaveThroughTheCompressionManager) {
  const std::vector<std::int16_t> samples = wqtest::PatternSamples(5000);
  SetSoundDecoderMask(kSkipWavePcm);
  MemoryDecoder decoder(wqtest::PcmWave(1, 11025, samples));
  ASSERT_EQ(decoder.result(), 0);
  EXPECT_EQ(decoder.decoder().kind, kDecoderAcm);
  EXPECT_EQ(GetSoundDecoderPcmSize(&decoder.decoder()), 10000u);
  EXPECT_EQ(decoder.ReadAll(), samples);
  // Back and forth: seeking backwards restarts from the first block.
  ASSERT_EQ(SeekSoundDecoder(&decoder.decoder(), 1000), 0);
  std::int16_t sample = 0;
  ASSERT_EQ(ReadSoundDecoder(&decoder.decoder(), &sample, 2), 2);
  EXPECT_EQ(sample, samples[1000]);
  SetSoundDecoderMask(0);
}

TEST_F(SoundDecoderTest, SeeksOfFewerThanSixteenBytesDoNothing) {
  const std::vector<std::int16_t> samples = wqtest::PatternSamples(1000);
  MemoryDecoder decoder(wqtest::PcmWave(1, 8000, samples));
  ASSERT_EQ(decoder.result(), 0);
  std::int16_t read[100];
  ASSERT_EQ(ReadSoundDecoder(&decoder.decoder(), read, sizeof read), 200);
  ASSERT_EQ(SeekSoundDecoder(&decoder.decoder(), 107), 0);  // 14 bytes on: stays
  ASSERT_EQ(ReadSoundDecoder(&decoder.decoder(), read, 2), 2);
  EXPECT_EQ(read[0], samples[100]);
  ASSERT_EQ(SeekSoundDecoder(&decoder.decoder(), 500), 0);
  ASSERT_EQ(ReadSoundDecoder(&decoder.decoder(), read, 2), 2);
  EXPECT_EQ(read[0], samples[500]);
}

TEST(Mp3FrameHeaderTest, SizesAndRefusals) {
  struct Case {
    std::uint8_t header[4];
    int result;
    int frameBytes;
    int samples;
    int rate;
    int channels;
  } cases[] = {
      {{0xFF, 0xFB, 0x90, 0x00}, 0, 417, 1152, 44100, 2},  // MPEG-1 layer III 128 kbit/s
      {{0xFF, 0xFB, 0x92, 0xC0}, 0, 418, 1152, 44100, 1},  // padded, mono
      {{0xFF, 0xF3, 0x84, 0x00}, 0, 192, 576, 24000, 2},   // MPEG-2 layer III 64 kbit/s
      {{0xFF, 0xFD, 0x10, 0x00}, 0, 104, 1152, 44100, 2},  // MPEG-1 layer II 32 kbit/s
      {{0xFF, 0xFF, 0x10, 0x00}, 0, 32, 384, 44100, 2},    // MPEG-1 layer I 32 kbit/s
      {{0xFE, 0xFB, 0x90, 0x00}, -2, 0, 0, 0, 0},          // no sync
      {{0xFF, 0xF9, 0x90, 0x00}, -1, 0, 0, 0, 0},          // layer 0
      {{0xFF, 0xFB, 0xF0, 0x00}, -1, 0, 0, 0, 0},          // bit-rate index 15
      {{0xFF, 0xFB, 0x9C, 0x00}, -1, 0, 0, 0, 0},          // sample-rate index 3
      {{0xFF, 0xFB, 0x00, 0x00}, -1, 0, 0, 0, 0},          // free format
  };
  for (const Case& c : cases) {
    Mp3FrameHeader frame{};
    ASSERT_EQ(ParseMp3FrameHeader(c.header, &frame), c.result) << std::hex << int{c.header[1]} << int{c.header[2]};
    if (c.result != 0) continue;
    EXPECT_EQ(frame.frameBytes, c.frameBytes);
    EXPECT_EQ(frame.samplesPerFrame, c.samples);
    EXPECT_EQ(frame.sampleRate, c.rate);
    EXPECT_EQ(frame.channels, c.channels);
  }
}

// An ID3v2.4 tag with a footer is stepped over and a "TAG" trailer never
// decoded: the tagged file has the plain file's samples.
TEST_F(SoundDecoderTest, Mp3TagsAreSteppedOver) {
  if (!wqtest::ToolExists("sox") || !wqtest::ToolExists("lame")) GTEST_SKIP() << "sox or lame missing";
  const auto wav = dir_.path() / "tone.wav";
  const auto mp3 = dir_.path() / "tone.mp3";
  ASSERT_TRUE(wqtest::RunTool("sox -n -r 44100 -c 1 -b 16 " + wav.string() + " synth 0.5 sine 660 vol 0.5"));
  ASSERT_TRUE(wqtest::RunTool("lame --quiet -b 64 -t " + wav.string() + " " + mp3.string()));
  const std::string plain = ReadBinary(mp3);
  const std::string tagBody(300, '\x55');  // "U" runs look like nothing
  std::string tag = std::string("ID3\x04\x00\x10", 6) + std::string("\x00\x00\x02\x2C", 4) + tagBody;
  tag += std::string("3DI\x04\x00\x10", 6) + std::string("\x00\x00\x02\x2C", 4);
  std::string trailer = "TAG" + std::string(125, '\xFF');  // sync bytes that must not be read
  MemoryDecoder plainDecoder(plain);
  MemoryDecoder taggedDecoder(tag + plain + trailer);
  ASSERT_EQ(plainDecoder.result(), 0);
  ASSERT_EQ(taggedDecoder.result(), 0);
  EXPECT_EQ(taggedDecoder.decoder().kind, kDecoderAcm);
  EXPECT_EQ(taggedDecoder.decoder().dataStart, 320u);
  EXPECT_EQ(taggedDecoder.decoder().dataBytes, plainDecoder.decoder().dataBytes);
  EXPECT_EQ(GetSoundDecoderPcmSize(&taggedDecoder.decoder()), GetSoundDecoderPcmSize(&plainDecoder.decoder()));
  EXPECT_EQ(taggedDecoder.ReadAll(), plainDecoder.ReadAll());
}

// Damaged files: each is refused with a log line or plays its good data,
// and nothing leaks (the fixture counts the tracked blocks).
TEST_F(SoundDecoderTest, DamagedFilesAreRefusedOrPlayTheirGoodData) {
  // The file decoders' own refusals: the filter graph, tried last, would
  // make what it can of some of these.
  SetSoundDecoderMask(kSkipDirectShow);
  const std::vector<std::int16_t> samples = wqtest::PatternSamples(400);
  const std::string good = wqtest::PcmWave(1, 8000, samples);
  auto zeroAt = [&](std::size_t offset, std::size_t bytes) {
    std::string file = good;
    std::memset(file.data() + offset, 0, bytes);
    return file;
  };
  // The byte rate decides buffers or streaming; a stream's ring is sized
  // and paced by it.
  auto byteRate = [&](std::uint32_t rate) {
    std::string file = good;
    std::memcpy(file.data() + 28, &rate, 4);
    return file;
  };
  // An extensible format whose cbSize names 22 bytes the chunk lacks.
  std::string extensibleChunk = wqtest::FormatChunk(0xFFFE, 1, 8000, 16, 18);
  extensibleChunk[16] = 22;
  const std::string extensibleCut = wqtest::WaveImage{extensibleChunk, "", wqtest::Pcm16Bytes(samples)}.Build();
  std::string hugeChunk = wqtest::WaveImage{wqtest::FormatChunk(WAVE_FORMAT_PCM, 1, 8000, 16),
                                            std::string("LIST\xF0\xFF\xFF\x7F", 8), wqtest::Pcm16Bytes(samples)}
                              .Build();
  std::string garbageOgg = "OggS";
  for (int i = 0; i < 2000; ++i) garbageOgg += static_cast<char>((i * 131 + 7) % 251);
  std::string mp3WithoutFrames = std::string("ID3\x03\x00\x00\x00\x00\x00\x10", 10) + std::string(800, '\0');
  std::string mp3BadHeader = std::string(200, '\0') + std::string("\xFF\xF9\x90\x00", 4) + std::string(600, '\0');
  struct Case {
    const char* what;
    std::string file;
    int samples;  // -1: refused
  } cases[] = {
      {"truncated header", good.substr(0, 10), -1},
      {"cut in the fmt chunk", good.substr(0, 30), -1},
      {"no data chunk", good.substr(0, 36), -1},
      {"data claims more than the file holds",
       wqtest::WaveImage{wqtest::FormatChunk(WAVE_FORMAT_PCM, 1, 8000, 16), "", wqtest::Pcm16Bytes(samples), 1 << 30}
           .Build(),
       400},
      {"cut inside a sample", good.substr(0, good.size() - 3), 398},
      {"chunk size past the end", hugeChunk, -1},
      {"empty fmt chunk", wqtest::WaveImage{"", "", wqtest::Pcm16Bytes(samples)}.Build(), -1},
      {"zero channels", zeroAt(22, 2), -1},
      {"zero rate", zeroAt(24, 4), -1},
      {"zero byte rate", zeroAt(28, 4), -1},
      {"zero block align", zeroAt(32, 2), -1},
      {"byte rate far below the rate", byteRate(3), -1},
      {"byte rate far above the rate", byteRate(1u << 30), 400},
      {"24-bit samples",
       wqtest::WaveImage{wqtest::FormatChunk(WAVE_FORMAT_PCM, 1, 8000, 24), "", std::string(600, '\1')}.Build(), -1},
      {"extension longer than its chunk", extensibleCut, -1},
      {"six channels",
       wqtest::WaveImage{wqtest::FormatChunk(WAVE_FORMAT_PCM, 6, 8000, 16), "", std::string(1200, '\1')}.Build(), -1},
      {"garbage Ogg pages", garbageOgg, -1},
      {"MP3 without frames", mp3WithoutFrames, -1},
      {"MP3 with a reserved layer", mp3BadHeader, -1},
      {"MP3 sync only in the trailing tag",
       std::string(200, '\0') + "TAG" + std::string("\xFF\xFB\x90\x00", 4) + std::string(121, '\0'), -1},
      {"nothing", std::string(1, '\0'), -1},
  };
  for (const Case& c : cases) {
    const int sound = LoadSoundFromMemory(c.file.data(), static_cast<int>(c.file.size()), 1, -1);
    if (c.samples < 0) {
      EXPECT_EQ(sound, -1) << c.what;
      continue;
    }
    ASSERT_NE(sound, -1) << c.what;
    EXPECT_EQ(GetSoundTotalSamples(sound), c.samples) << c.what;
    ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0) << c.what;
    Mix(kMixRate);  // the whole sound, resampled from 8 kHz
    EXPECT_EQ(CheckSoundHandlePlaying(sound), 0) << c.what;
    EXPECT_EQ(DeleteSoundHandle(sound, 0), 0) << c.what;
  }
  const std::string log = LogText();
  EXPECT_NE(log.find("音声ファイルのＰＣＭへの変換に失敗しました"), std::string::npos);
  EXPECT_NE(log.find("WAVE ファイルのフォーマット情報が不正です"), std::string::npos);
  EXPECT_NE(log.find("再生できないフォーマットの音声データです"), std::string::npos);
}

// Files made by outside encoders decode to their tones.
TEST_F(SoundDecoderTest, OutsideEncodersFilesPlayTheirTones) {
  for (const char* tool : {"sox", "oggenc", "lame"}) {
    if (!wqtest::ToolExists(tool)) GTEST_SKIP() << tool << " missing";
  }
  const std::string base = dir_.path().string();
  ASSERT_TRUE(wqtest::RunTool("sox -n -r 44100 -c 2 -b 16 " + base + "/a.wav synth 1 sine 440 vol 0.5"));
  ASSERT_TRUE(wqtest::RunTool("sox -n -r 44100 -c 2 -b 16 " + base + "/b.wav synth 1 sine 880 vol 0.5"));
  ASSERT_TRUE(wqtest::RunTool("oggenc -Q -q 6 -o " + base + "/b.ogg " + base + "/b.wav"));
  ASSERT_TRUE(wqtest::RunTool("sox -n -r 44100 -c 2 -b 16 " + base + "/c.wav synth 1 sine 660 vol 0.5"));
  ASSERT_TRUE(wqtest::RunTool("lame --quiet -b 192 " + base + "/c.wav " + base + "/c.mp3"));
  struct Case {
    const char* file;
    double frequency;
    std::int32_t kind;
  } cases[] = {{"a.wav", 440, kDecoderWavePcm}, {"b.ogg", 880, kDecoderOggVorbis}, {"c.mp3", 660, kDecoderAcm}};
  for (const Case& c : cases) {
    const int sound = LoadSound(PathOf(c.file).c_str(), 1, -1);
    ASSERT_NE(sound, -1) << c.file;
    EXPECT_NEAR(GetSoundTotalTime(sound), 1000, 100) << c.file;  // whole MPEG frames, and an info frame
    ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
    Mix(kMixRate / 4);  // past any encoder delay
    const std::vector<std::int16_t> mixed = Mix(kMixRate / 2);
    const wqtest::ToneMeasure tone = wqtest::MeasureTone(mixed, kMixRate);
    EXPECT_NEAR(tone.frequency, c.frequency, 8) << c.file;
    EXPECT_NEAR(tone.peak, 16384, 1200) << c.file;
    StopSoundHandle(sound);
  }
}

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

// A stream long enough to be decoded in parts on several threads gives the
// bytes of one decode from the start, as far as the stream claims, and
// leaves the decoder where that decode leaves it, at 16 and at 8 bits
// (unsigned), whatever its granule positions say: whole; cut short; with a
// hole (its last page kept, so that it claims its whole length, and decodes
// to the hole only), and with much data after the hole; trimmed without
// re-encoding (its granules no longer count from its first sample);
// starting at a late granule; with one middle page whose granule lies; and
// two streams chained (with the same or other channel counts).
TEST_F(SoundDecoderTest, LongOggStreamsDecodeInPartsToTheBytesOfOneDecode) {
  for (const char* tool : {"sox", "oggenc", "ffmpeg"}) {
    if (!wqtest::ToolExists(tool)) GTEST_SKIP() << tool << " missing";
  }
  const std::string base = dir_.path().string();
  ASSERT_TRUE(wqtest::RunTool("sox -n -r 44100 -c 2 -b 16 " + base + "/noise.wav synth 40 pinknoise vol 0.5"));
  ASSERT_TRUE(wqtest::RunTool("sox -n -r 22050 -c 2 -b 16 " + base + "/sweep.wav synth 30 sine 200-2000 vol 0.5"));
  ASSERT_TRUE(wqtest::RunTool("sox " + base + "/sweep.wav -c 1 " + base + "/mono.wav"));
  for (const char* name : {"noise", "sweep", "mono"}) {
    ASSERT_TRUE(wqtest::RunTool("oggenc -Q -q 3 -o " + base + "/" + name + ".ogg " + base + "/" + name + ".wav"));
  }
  ASSERT_TRUE(
      wqtest::RunTool("ffmpeg -loglevel error -y -ss 10 -i " + base + "/noise.ogg -c copy " + base + "/trimmed.ogg"));
  const std::string noise = ReadBinary(dir_.path() / "noise.ogg");
  const std::string sweep = ReadBinary(dir_.path() / "sweep.ogg");
  const std::string mono = ReadBinary(dir_.path() / "mono.ogg");
  const auto late = [](int, ogg_int64_t granule) { return granule > 0 ? granule + 1234 : granule; };
  const int middlePage = static_cast<int>(OggPages(noise).size() / 2);
  // At 8 bits only the streams that still claim enough to be shared out.
  const struct {
    const char* name;
    std::string bytes;
    bool atEightBits;
  } cases[] = {{"whole", noise, true},
               {"cut short", noise.substr(0, noise.size() * 4 / 5), true},
               {"with a hole", noise.substr(0, noise.size() * 2 / 5) + noise.substr(noise.rfind("OggS")), false},
               {"with data after a hole",
                noise.substr(0, noise.size() * 2 / 5) + noise.substr(noise.find("OggS", noise.size() * 3 / 5)), true},
               {"trimmed", ReadBinary(dir_.path() / "trimmed.ogg"), true},
               {"starting late", WithGranules(noise, late), true},
               {"with a lying middle page",
                WithGranules(noise,
                             [middlePage](int index, ogg_int64_t granule) {
                               return index == middlePage ? granule + 122598 : granule;
                             }),
                true},
               {"chained", sweep + noise, false},
               {"chained with other channels", mono + noise, false}};
  const EightParts eightParts;
  for (const std::uint32_t width : {2u, 1u}) {
    SoundSystem().oggSampleWidth = static_cast<std::int32_t>(width);
    for (const auto& c : cases) {
      if (width == 1 && !c.atEightBits) continue;
      const std::string name = std::string(c.name) + ", " + std::to_string(8 * width) + " bits";
      MemoryDecoder reference(c.bytes);
      MemoryDecoder parts(c.bytes);
      ASSERT_EQ(parts.result(), 0) << name;
      ASSERT_EQ(parts.decoder().kind, kDecoderOggVorbis) << name;
      std::vector<BYTE> expected(GetSoundDecoderPcmSize(&reference.decoder()));
      ASSERT_GT(expected.size(), 2u << 20) << name << ": too short to be shared out";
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
      BYTE next[64] = {};
      BYTE nextInParts[64] = {};
      EXPECT_EQ(ReadSoundDecoder(&parts.decoder(), nextInParts, sizeof nextInParts),
                ReadSoundDecoder(&reference.decoder(), next, sizeof next))
          << name;
      EXPECT_TRUE(std::equal(std::begin(next), std::end(next), std::begin(nextInParts))) << name;
    }
  }
}

// A stream whose PCM is larger than the block the decode starts with is
// decoded by one decode, which grows the block: the parts, which write
// straight into the block, never run past its end.
TEST_F(SoundDecoderTest, OggStreamsPastTheFirstBlockDecodeWhole) {
  for (const char* tool : {"sox", "oggenc"}) {
    if (!wqtest::ToolExists(tool)) GTEST_SKIP() << tool << " missing";
  }
  const std::string base = dir_.path().string();
  ASSERT_TRUE(wqtest::RunTool("sox -n -r 44100 -c 2 -b 16 " + base + "/noise.wav synth 40 pinknoise vol 0.5"));
  ASSERT_TRUE(wqtest::RunTool("oggenc -Q -q 0 -o " + base + "/noise.ogg " + base + "/noise.wav"));
  const std::string stream = AudioRepeated(ReadBinary(dir_.path() / "noise.ogg"), 10);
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
