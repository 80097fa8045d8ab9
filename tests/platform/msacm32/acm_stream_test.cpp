// The ACM stream functions on hand-made data: PCM layout conversions, block
// alignment, size queries, the errors a caller must see, and damaged ADPCM.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/msacm.h"
#include "platform/windows.h"
#include "support/pcm_format.h"
#include "support/riff_wave.h"

namespace {

// Fills a PCM WAVEFORMATEX through the test support helper, at 22050 Hz unless a rate is given.
WAVEFORMATEX Pcm(WORD channels, WORD bits, DWORD rate = 22050) { return wqtest::PcmFormat(channels, bits, rate); }

// A stream open for the test's length, closed at its end.
class OpenStream {
 public:
  // Opens with no driver, no filter and no flags. result keeps the return code, and handle stays
  // null when the open fails, as the refused-codec test checks.
  OpenStream(const WAVEFORMATEX* source, const WAVEFORMATEX* destination) {
    result = acmStreamOpen(&handle, nullptr, const_cast<WAVEFORMATEX*>(source), const_cast<WAVEFORMATEX*>(destination),
                           nullptr, 0, 0, 0);
  }
  // Closes only a stream that opened, so a refused open leaves nothing to close.
  ~OpenStream() {
    if (handle != nullptr) acmStreamClose(handle, 0);
  }

  // One prepared conversion of all of `source`.
  std::vector<BYTE> Convert(std::vector<BYTE> source, DWORD room, DWORD* used = nullptr) {
    // Converts in one prepared call with ACM_STREAMCONVERTF_BLOCKALIGN, so only whole source
    // blocks whose output fits in room are taken. The output is cut to cbDstLengthUsed. When used
    // is given, it receives cbSrcLengthUsed, so a test can see how much input a short room left
    // behind.
    std::vector<BYTE> output(room);
    ACMSTREAMHEADER header{};
    header.cbStruct = sizeof header;
    header.pbSrc = source.data();
    header.cbSrcLength = static_cast<DWORD>(source.size());
    header.pbDst = output.data();
    header.cbDstLength = room;
    EXPECT_EQ(acmStreamPrepareHeader(handle, &header, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(acmStreamConvert(handle, &header, ACM_STREAMCONVERTF_BLOCKALIGN), MMSYSERR_NOERROR);
    EXPECT_TRUE(header.fdwStatus & ACMSTREAMHEADER_STATUSF_DONE);
    EXPECT_EQ(acmStreamUnprepareHeader(handle, &header, 0), MMSYSERR_NOERROR);
    if (used != nullptr) *used = header.cbSrcLengthUsed;
    output.resize(header.cbDstLengthUsed);
    return output;
  }

  HACMSTREAM handle = nullptr;
  // Set by the constructor from acmStreamOpen and read by the tests that expect a refusal.
  MMRESULT result;
};

// Narrows each int to a BYTE, so byte lists can be written as plain numbers.
std::vector<BYTE> Bytes(std::initializer_list<int> values) { return {values.begin(), values.end()}; }

struct PcmCase {
  const char* what;
  const WAVEFORMATEX* source;  // may be followed by an extension
  WAVEFORMATEX destination;
  std::vector<BYTE> input;
  std::vector<BYTE> expected;
};

TEST(AcmStreamTest, PcmLayoutsConvertSampleBySample) {
  // A 24-bit mono WAVE_FORMAT_EXTENSIBLE source whose cbSize counts the extension that follows the
  // WAVEFORMATEX.
  WAVEFORMATEXTENSIBLE extensible{};
  extensible.Format = Pcm(1, 24);
  extensible.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
  extensible.Format.cbSize = sizeof extensible - sizeof(WAVEFORMATEX);
  extensible.Samples.wValidBitsPerSample = 24;
  extensible.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
  const WAVEFORMATEX mono8 = Pcm(1, 8);
  const WAVEFORMATEX mono16 = Pcm(1, 16);
  const WAVEFORMATEX stereo16 = Pcm(2, 16);
  // 8-bit samples are unsigned: 0x00, 0x80 and 0xFF become (v - 128) << 8, that is -32768, 0 and
  // 0x7F00. In the other direction, 0x8000 becomes 0x00, 0x7FFF becomes 0xFF, and 0x1234 becomes
  // 0x12 + 0x80 = 0x92. Stereo 0x1000 and 0x3000 average to 0x2000. 24-bit 0x123456 keeps its top
  // two bytes, 0x1234. Five bytes of stereo 16-bit hold one 4-byte frame, so the fifth byte stays
  // unconverted.
  const PcmCase cases[] = {
      {"8 to 16 bits", &mono8, Pcm(1, 16), Bytes({0x00, 0x80, 0xFF}), Bytes({0x00, 0x80, 0, 0, 0x00, 0x7F})},
      {"16 to 8 bits", &mono16, Pcm(1, 8), Bytes({0x00, 0x80, 0xFF, 0x7F, 0x34, 0x12}), Bytes({0x00, 0xFF, 0x92})},
      {"stereo to mono averages", &stereo16, Pcm(1, 16), Bytes({0x00, 0x10, 0x00, 0x30}), Bytes({0x00, 0x20})},
      {"mono to stereo repeats", &mono16, Pcm(2, 16), Bytes({0x34, 0x12}), Bytes({0x34, 0x12, 0x34, 0x12})},
      {"extensible 24 to 16 bits", &extensible.Format, Pcm(1, 16), Bytes({0x56, 0x34, 0x12}), Bytes({0x34, 0x12})},
      {"partial frame left over", &stereo16, Pcm(2, 16), Bytes({1, 2, 3, 4, 5}), Bytes({1, 2, 3, 4})},
  };
  for (const PcmCase& c : cases) {
    OpenStream stream(c.source, &c.destination);
    ASSERT_EQ(stream.result, MMSYSERR_NOERROR) << c.what;
    // 64 bytes of room is more than any case produces, so the whole input converts.
    EXPECT_EQ(stream.Convert(c.input, 64), c.expected) << c.what;
  }
}

TEST(AcmStreamTest, ConversionsOnlyBetweenWhatTheConvertersTake) {
  WAVEFORMATEX mp3 = Pcm(2, 16, 44100);
  mp3.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  mp3.nBlockAlign = 1;
  mp3.wBitsPerSample = 0;
  WAVEFORMATEX unknown = Pcm(2, 16);
  unknown.wFormatTag = 0x0161;  // a codec no converter takes
  const WAVEFORMATEX pcm = Pcm(2, 16);
  WAVEFORMATEX suggestion{};
  EXPECT_EQ(acmFormatSuggest(nullptr, &unknown, &suggestion, sizeof suggestion, 0), ACMERR_NOTPOSSIBLE);
  OpenStream refused(&unknown, &pcm);
  EXPECT_EQ(refused.result, ACMERR_NOTPOSSIBLE);
  EXPECT_EQ(refused.handle, nullptr);
  // PCM to PCM at another rate is refused; only layout changes at the same rate open.
  const WAVEFORMATEX other_rate = Pcm(2, 16, 44100);
  EXPECT_EQ(OpenStream(&pcm, &other_rate).result, ACMERR_NOTPOSSIBLE);
  const WAVEFORMATEX decoded_mp3 = Pcm(2, 16, 44100);
  const WAVEFORMATEX eight_bit_mp3 = Pcm(2, 8, 44100);
  // MP3 opens only to 16-bit PCM; the 8-bit target is refused.
  EXPECT_EQ(OpenStream(&mp3, &decoded_mp3).result, MMSYSERR_NOERROR);
  EXPECT_EQ(OpenStream(&mp3, &eight_bit_mp3).result, ACMERR_NOTPOSSIBLE);

  // Suggestions: the decoded layout, or the fields a caller fixes.
  ASSERT_EQ(acmFormatSuggest(nullptr, &mp3, &suggestion, sizeof suggestion, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(suggestion.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(suggestion.nChannels, 2);
  EXPECT_EQ(suggestion.nSamplesPerSec, 44100u);
  // 44100 samples a second × 2 channels × 2 bytes.
  EXPECT_EQ(suggestion.nAvgBytesPerSec, 176400u);
  // With NCHANNELS and WBITSPERSAMPLE, the caller's 1 channel and 8 bits are kept, and the rest,
  // such as the 22050 Hz rate, comes from the source.
  WAVEFORMATEX mono = Pcm(1, 8);
  ASSERT_EQ(acmFormatSuggest(nullptr, const_cast<WAVEFORMATEX*>(&pcm), &mono, sizeof mono,
                             ACM_FORMATSUGGESTF_NCHANNELS | ACM_FORMATSUGGESTF_WBITSPERSAMPLE),
            MMSYSERR_NOERROR);
  EXPECT_EQ(mono.nChannels, 1);
  EXPECT_EQ(mono.wBitsPerSample, 8);
  EXPECT_EQ(mono.nSamplesPerSec, 22050u);
  WAVEFORMATEX adpcm_wanted = Pcm(2, 16);
  adpcm_wanted.wFormatTag = WAVE_FORMAT_ADPCM;
  // Asking for ADPCM from PCM is refused; no converter takes that direction.
  EXPECT_EQ(acmFormatSuggest(nullptr, const_cast<WAVEFORMATEX*>(&pcm), &adpcm_wanted, sizeof adpcm_wanted,
                             ACM_FORMATSUGGESTF_WFORMATTAG),
            ACMERR_NOTPOSSIBLE);
  // A size of 16 is smaller than a WAVEFORMATEX, so the call is refused.
  EXPECT_EQ(acmFormatSuggest(nullptr, const_cast<WAVEFORMATEX*>(&pcm), &suggestion, 16, 0), MMSYSERR_INVALPARAM);

  // A query opens nothing.
  EXPECT_EQ(
      acmStreamOpen(nullptr, nullptr, const_cast<WAVEFORMATEX*>(&pcm), &mono, nullptr, 0, 0, ACM_STREAMOPENF_QUERY),
      MMSYSERR_NOERROR);
}

// Headers must be prepared before convert or unprepare, their cbStruct must be large enough, and a
// closed handle is rejected by every call.
TEST(AcmStreamTest, HandlesAndHeadersAreChecked) {
  const WAVEFORMATEX pcm = Pcm(1, 16);
  OpenStream stream(&pcm, &pcm);
  ASSERT_EQ(stream.result, MMSYSERR_NOERROR);
  BYTE source[4] = {};
  BYTE destination[4] = {};
  ACMSTREAMHEADER header{};
  header.cbStruct = 84;  // a 32-bit caller's header size
  header.pbSrc = source;
  header.cbSrcLength = 4;
  header.pbDst = destination;
  header.cbDstLength = 4;
  // Before acmStreamPrepareHeader, convert and unprepare both report ACMERR_UNPREPARED.
  EXPECT_EQ(acmStreamConvert(stream.handle, &header, 0), ACMERR_UNPREPARED);
  EXPECT_EQ(acmStreamUnprepareHeader(stream.handle, &header, 0), ACMERR_UNPREPARED);
  ASSERT_EQ(acmStreamPrepareHeader(stream.handle, &header, 0), MMSYSERR_NOERROR);
  // An unknown flag bit is refused while the header stays prepared, so the next call still
  // converts.
  EXPECT_EQ(acmStreamConvert(stream.handle, &header, 0x100), MMSYSERR_INVALFLAG);
  EXPECT_EQ(acmStreamConvert(stream.handle, &header, 0), MMSYSERR_NOERROR);
  // The format is the same on both sides, so all 4 bytes are copied.
  EXPECT_EQ(header.cbDstLengthUsed, 4u);
  ASSERT_EQ(acmStreamUnprepareHeader(stream.handle, &header, 0), MMSYSERR_NOERROR);
  // Prepared again with cbStruct 40, the header is refused.
  header.cbStruct = 40;
  EXPECT_EQ(acmStreamPrepareHeader(stream.handle, &header, 0), MMSYSERR_INVALPARAM);

  DWORD size = 0;
  // Flags of 2 are not accepted by the size call, and a null size pointer is refused on its own.
  EXPECT_EQ(acmStreamSize(stream.handle, 7, &size, 2), MMSYSERR_INVALFLAG);
  EXPECT_EQ(acmStreamSize(stream.handle, 7, nullptr, 0), MMSYSERR_INVALPARAM);

  HACMSTREAM closed = nullptr;
  ASSERT_EQ(acmStreamOpen(&closed, nullptr, const_cast<WAVEFORMATEX*>(&pcm), const_cast<WAVEFORMATEX*>(&pcm), nullptr,
                          0, 0, 0),
            MMSYSERR_NOERROR);
  ASSERT_EQ(acmStreamClose(closed, 0), MMSYSERR_NOERROR);
  // A handle used after acmStreamClose is rejected by close, size and prepare alike.
  EXPECT_EQ(acmStreamClose(closed, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(acmStreamSize(closed, 4, &size, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(acmStreamPrepareHeader(closed, &header, 0), MMSYSERR_INVALHANDLE);

  DWORD largest = 0;
  EXPECT_EQ(acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &largest), MMSYSERR_NOERROR);
  // The largest format size covers MPEGLAYER3WAVEFORMAT, so a buffer of that size can take the MP3
  // format record.
  EXPECT_GE(largest, sizeof(MPEGLAYER3WAVEFORMAT));
  // A metric index the call does not handle returns MMSYSERR_NOTSUPPORTED.
  EXPECT_EQ(acmMetrics(nullptr, 1, &largest), MMSYSERR_NOTSUPPORTED);
}

// An IMA ADPCM mono format of 36-byte blocks: a 4-byte header and 64 codes.
WAVEFORMATEX ImaMono() {
  IMAADPCMWAVEFORMAT format{};
  format.wfx = Pcm(1, 16);
  format.wfx.wFormatTag = WAVE_FORMAT_IMA_ADPCM;
  format.wfx.wBitsPerSample = 4;
  format.wfx.nBlockAlign = 36;
  // cbSize 2 covers wSamplesPerBlock.
  format.wfx.cbSize = 2;
  // One sample comes from the block header and two from each of the 32 code bytes: 1 + 64 = 65.
  format.wSamplesPerBlock = 65;
  return format.wfx;
}

TEST(AcmStreamTest, AdpcmConvertsWholeBlocksAndSizesThem) {
  const WAVEFORMATEX ima = ImaMono();
  WAVEFORMATEX pcm{};
  ASSERT_EQ(acmFormatSuggest(nullptr, const_cast<WAVEFORMATEX*>(&ima), &pcm, sizeof pcm, 0), MMSYSERR_NOERROR);
  OpenStream stream(&ima, &pcm);
  ASSERT_EQ(stream.result, MMSYSERR_NOERROR);
  DWORD size = 0;
  // Sizing by source counts whole blocks only. 118 bytes hold 3 blocks of 36, giving 3 × 65
  // samples × 2 bytes = 390; the 10 extra bytes add nothing.
  ASSERT_EQ(acmStreamSize(stream.handle, 36 * 3 + 10, &size, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
  EXPECT_EQ(size, 3u * 65 * 2);
  // Sizing by destination also rounds down to whole blocks. 261 bytes hold two blocks' output of
  // 130 bytes each, so the answer is 2 × 36 = 72 source bytes.
  ASSERT_EQ(acmStreamSize(stream.handle, 65 * 2 * 2 + 1, &size, ACM_STREAMSIZEF_DESTINATION), MMSYSERR_NOERROR);
  EXPECT_EQ(size, 2u * 36);

  // Two and a half blocks, room for one and a half: one block converts.
  std::vector<BYTE> blocks(90, 0x77);
  blocks[0] = 0x10, blocks[1] = 0x00, blocks[2] = 200;  // step index beyond the table
  DWORD used = 0;
  // A room of 195 bytes fits one block's 130 bytes but not two blocks' 260, so only the first
  // 36-byte block is taken.
  const std::vector<BYTE> decoded = stream.Convert(blocks, 65 * 2 + 65, &used);
  EXPECT_EQ(used, 36u);
  ASSERT_EQ(decoded.size(), 65u * 2);
  // The first output sample is the header's own sample, 0x0010.
  EXPECT_EQ(decoded[0] | decoded[1] << 8, 0x10);
  EXPECT_GT(static_cast<std::int16_t>(decoded[2] | decoded[3] << 8), 0x10);  // code 7 rises
}

// A Microsoft ADPCM mono format with two coefficient pairs (the first is
// `first`) and blocks of 7 header bytes and `code_bytes` code bytes.
struct MsAdpcmMono {
  ADPCMWAVEFORMAT format;
  // Follows format so that, with wNumCoef at 2, the table read past aCoef[0] continues into this
  // pair.
  ADPCMCOEFSET second;

  MsAdpcmMono(ADPCMCOEFSET first, WORD code_bytes) : format{}, second{512, -256} {
    format.wfx = Pcm(1, 16);
    format.wfx.wFormatTag = WAVE_FORMAT_ADPCM;
    format.wfx.wBitsPerSample = 4;
    // Mono header: a 1-byte predictor, then delta, latest sample and older sample at 2 bytes each,
    // 7 in all.
    format.wfx.nBlockAlign = static_cast<WORD>(7 + code_bytes);
    // wSamplesPerBlock and wNumCoef take 4 bytes and each coefficient pair takes 4, so 12 for two
    // pairs.
    format.wfx.cbSize = 4 + 2 * sizeof(ADPCMCOEFSET);
    // The header's two samples plus two 4-bit codes per byte; 4 code bytes give 10.
    format.wSamplesPerBlock = static_cast<WORD>(2 + 2 * code_bytes);
    format.wNumCoef = 2;
    format.aCoef[0] = first;
  }
};

TEST(AcmStreamTest, MsAdpcmBlockWithABadPredictorIndexStaysInsideTheTable) {
  MsAdpcmMono record({256, 0}, 4);
  WAVEFORMATEX pcm = Pcm(1, 16);
  OpenStream stream(&record.format.wfx, &pcm);
  ASSERT_EQ(stream.result, MMSYSERR_NOERROR);
  // Predictor 9 (beyond the two), delta 16, samples 100 and 50, codes 0.
  const std::vector<BYTE> block = Bytes({9, 16, 0, 100, 0, 50, 0, 0, 0, 0, 0});
  // Pair {256, 0} predicts (100 × 256 + 50 × 0) / 256 = 100, and code 0 adds nothing. The second
  // pair would give (100 × 512 − 50 × 256) / 256 = 150, so an output of 100 shows that the bad
  // index landed on the first pair.
  const std::vector<BYTE> decoded = stream.Convert(block, 64);
  // 4 code bytes give 10 samples, which is 20 bytes.
  ASSERT_EQ(decoded.size(), 20u);
  EXPECT_EQ(decoded[0], 50);  // the older sample comes first
  EXPECT_EQ(decoded[2], 100);
  EXPECT_EQ(decoded[4], 100);  // the first pair holds the latest sample
}

// Damaged or hostile blocks whose arithmetic would leave 32 bits: the
// prediction from extreme coefficients, and a step size that grows on every
// largest code. Both hold at full scale instead of wrapping round.
TEST(AcmStreamTest, MsAdpcmExtremeBlocksSaturate) {
  struct Case {
    const char* what;
    ADPCMCOEFSET first_pair;
    std::vector<BYTE> header;  // predictor, delta, latest sample, older sample
    BYTE codes;
    std::size_t full_scale_samples;  // decoded at 32767 after the header's two
  };
  constexpr WORD kCodeBytes = 32;
  // In the first case both samples are 0x8000, that is -32768, so each product is 2^30 and their
  // sum, 2^31, is one past the largest 32-bit int; only the first decoded sample is checked. In
  // the second case, delta 0x7FFF and codes of 7 raise the step on every code, so all 64 decoded
  // samples must sit at 32767.
  const Case cases[] = {
      {"largest prediction", {-32768, -32768}, Bytes({0, 16, 0, 0, 0x80, 0, 0x80}), 0x00, 1},
      {"ever growing step", {256, 0}, Bytes({0, 0xFF, 0x7F, 0, 0, 0, 0}), 0x77, 2 * kCodeBytes},
  };
  for (const Case& c : cases) {
    MsAdpcmMono record(c.first_pair, kCodeBytes);
    WAVEFORMATEX pcm = Pcm(1, 16);
    OpenStream stream(&record.format.wfx, &pcm);
    ASSERT_EQ(stream.result, MMSYSERR_NOERROR) << c.what;
    std::vector<BYTE> block = c.header;
    // The header is padded with the case's code byte to one full block of 39 bytes.
    block.resize(7 + kCodeBytes, c.codes);
    const std::vector<std::int16_t> decoded = wqtest::Pcm16Samples(stream.Convert(block, 256));
    // Two header samples plus 64 codes.
    ASSERT_EQ(decoded.size(), 2u + 2 * kCodeBytes) << c.what;
    for (std::size_t i = 2; i < 2 + c.full_scale_samples; ++i) {
      ASSERT_EQ(decoded[i], 32767) << c.what << ", sample " << i;
    }
  }
}

TEST(AcmStreamTest, ModuleExportsTheStreamFunctions) {
  // Loads the module by name and checks that each stream function resolves through GetProcAddress.
  HMODULE module = LoadLibraryA("msacm32.dll");
  ASSERT_NE(module, nullptr);
  for (const char* name : {"acmFormatSuggest", "acmStreamOpen", "acmStreamClose", "acmMetrics",
                           "acmStreamPrepareHeader", "acmStreamConvert", "acmStreamUnprepareHeader", "acmStreamSize"}) {
    EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
  }
  FreeLibrary(module);
}

}  // namespace
