// Movies with sound played through the filter graph: the sound reaches the
// process's sound device, captured through the manual device (time moves
// only as the test mixes, so a loaded machine cannot make sound late), at
// its pitch, ending within a frame of the end of the last picture the graph
// showed, at the graph's volume.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "quartz_media_files.h"
#include "quartz_test_filters.h"
#include "support/audible_span.h"
#include "support/direct_sound_fixture.h"
#include "support/wait_until.h"

namespace {

using wqtest::Query;
using wqtest::TestSink;

constexpr double kTone = 440.0;
constexpr double kMovieSeconds = 3.0;
constexpr double kFrameSeconds = 0.04;  // 25 pictures a second
// lavfi's sine is 1/8 of full scale: this RMS in 16 bits.
const double kToneRms = 32768.0 / 8 / std::sqrt(2.0);
constexpr LONGLONG kNoStop = -1;

struct Heard {
  double seconds;    // from the first sound to the last
  double frequency;  // by upward crossings
  double rms;
};

// What of the first channel of `pcm` is sound, not silence.
Heard Listen(const std::vector<unsigned char>& bytes, int channels, int rate) {
  std::vector<int16_t> pcm(bytes.size() / 2);
  std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
  auto sample = [&](size_t frame) { return static_cast<int>(pcm[frame * channels]); };
  const auto [first, last] = wqtest::FindAudibleSpan(pcm, channels);
  if (last <= first + 1) return {0, 0, 0};
  // Crossings count from below -kHysteresis to above it, so that coding
  // noise about zero does not count twice.
  constexpr int kHysteresis = 300;
  int crossings = 0;
  bool low = false;
  double squares = 0;
  for (size_t i = first; i < last; ++i) {
    if (sample(i) < -kHysteresis) low = true;
    if (low && sample(i) > kHysteresis) {
      ++crossings;
      low = false;
    }
    squares += static_cast<double>(sample(i)) * sample(i);
  }
  const double seconds = static_cast<double>(last - first) / rate;
  return {seconds, crossings / seconds, std::sqrt(squares / static_cast<double>(last - first))};
}

class QuartzMovieSound : public wqtest::DirectSoundFixture {
 protected:
  // Plays `path` from `from` to `stop` (kNoStop: its end) through a graph
  // that RenderFile built, at `volume`, with the pictures going to a
  // renderer of the test's, mixing the manual device (`channels` at `rate`)
  // into captured_ until the graph completes, and lets the graph go. Each
  // step mixes 10 ms, then waits for the pictures due by then and for the
  // streaming threads to have nothing left to do, as a device playing in
  // real time gives them the time to keep up however loaded the machine.
  // How long the pictures were shown, from the first one's time to the end
  // of the last one's, is kept in pictures_seconds_: the sound must end
  // with the picture at the end, not with the movie's nominal length.
  void PlayMovie(const std::string& path, LONG volume, int channels, int rate, LONGLONG from = 0,
                 LONGLONG stop = kNoStop) {
    D_IGraphBuilder* graph = wqtest::CreateGraph();
    auto* pictures = new TestSink(wqtest::Rgb24Video);
    graph->AddFilter(pictures, u"Pictures");
    ASSERT_EQ(graph->RenderFile(wqtest::WindowsPath(path).c_str(), nullptr), S_OK);
    D_IBaseFilter* renderer = nullptr;
    EXPECT_EQ(graph->FindFilterByName(u"Default Audio Renderer", &renderer), S_OK);
    if (renderer) renderer->Release();
    auto* audio = Query<D_IBasicAudio>(graph, D_IID_IBasicAudio);
    EXPECT_EQ(audio->put_Volume(volume), S_OK);
    LONG read_back = 1;
    EXPECT_EQ(audio->get_Volume(&read_back), S_OK);
    EXPECT_EQ(read_back, volume);
    audio->Release();
    auto* seeking = Query<D_IMediaSeeking>(graph, D_IID_IMediaSeeking);
    EXPECT_EQ(seeking->SetPositions(&from, D_AM_SEEKING_AbsolutePositioning, &stop,
                                    stop == kNoStop ? D_AM_SEEKING_NoPositioning : D_AM_SEEKING_AbsolutePositioning),
              S_OK);
    seeking->Release();

    const double end = static_cast<double>(stop == kNoStop ? kMovieSeconds * 1e7 : stop);
    const auto pictures_in_all =
        static_cast<size_t>(std::lround((end - static_cast<double>(from)) / 1e7 / kFrameSeconds));
    auto* control = Query<D_IMediaControl>(graph, D_IID_IMediaControl);
    auto* events = Query<D_IMediaEvent>(graph, D_IID_IMediaEvent);
    EXPECT_EQ(control->Run(), S_OK);
    const int step = rate / 100;
    std::vector<unsigned char> mixed(static_cast<size_t>(step) * channels * 2);
    LONG code = 0;
    for (int steps = 0; events->WaitForCompletion(0, &code) != S_OK; ++steps) {
      ASSERT_LT(steps, 1000) << "the graph did not complete within 10 s of sound";
      const size_t bytes = WqControlMixSound(mixed.data(), static_cast<std::uint32_t>(step));
      ASSERT_EQ(bytes, mixed.size());
      captured_.insert(captured_.end(), mixed.begin(), mixed.end());
      const auto due = std::min(pictures_in_all, static_cast<size_t>((steps + 1) / 4));
      ASSERT_TRUE(wqtest::WaitUntil([&] { return pictures->ReceivedCount() >= due && wqtest::OtherThreadsBlocked(); }))
          << "picture " << due;
    }
    EXPECT_EQ(code, D_EC_COMPLETE);
    EXPECT_EQ(control->Stop(), S_OK);
    events->Release();
    control->Release();
    EXPECT_EQ(graph->Release(), 0u);
    const std::vector<wqtest::ReceivedSample> shown = pictures->Received();
    EXPECT_EQ(pictures->Release(), 0u);
    CoUninitialize();
    // The pictures run on without a gap from the one showing at the sought
    // position to the stop. MPEG program streams begin their pictures a
    // little after their sound: the one showing at a sought position then
    // comes first, cut short, and one more picture reaches the stop.
    ASSERT_GE(shown.size(), pictures_in_all);
    ASSERT_LE(shown.size(), pictures_in_all + 1);
    EXPECT_LT(shown.front().start, shown.front().stop);
    EXPECT_LT(shown.front().start, 400'000);
    for (size_t i = 1; i < shown.size(); ++i) ASSERT_EQ(shown[i].start, shown[i - 1].stop) << "picture " << i;
    EXPECT_LE(static_cast<double>(shown.back().start), end - static_cast<double>(from));
    pictures_seconds_ = static_cast<double>(shown.back().stop - shown.front().start) / 1e7;
  }

  wqtest::MediaFolder folder_;
  std::vector<unsigned char> captured_;
  double pictures_seconds_ = 0;
};

const struct {
  const char* what;
  const char* arguments;
  const char* name;
  LONG volume;
} kMovies[] = {
    {"MPEG-4 with AAC", "-c:v mpeg4 -c:a aac -ar 48000", "tone.mp4", 0},
    {"MPEG-1 with MP2, 6 dB down", "-c:v mpeg1video -c:a mp2 -ar 44100 -f mpeg", "tone.mpg", -600},
};

std::string MakeToneMovie(const wqtest::MediaFolder& folder, const char* arguments, const char* name) {
  return folder.Make(
      std::string("-f lavfi -i color=c=blue:size=64x48:rate=25 -f lavfi -i sine=frequency=440 -t 3 ") + arguments,
      name);
}

// On the device DirectSound opened (the framework's), in its mixing format.
TEST_F(QuartzMovieSound, PlaysOnTheProcessDeviceAtPitchAsLongAsThePicturesAndAtVolume) {
  for (const auto& movie : kMovies) {
    SCOPED_TRACE(movie.what);
    const std::string path = MakeToneMovie(folder_, movie.arguments, movie.name);
    captured_.clear();
    ASSERT_NO_FATAL_FAILURE(Open(WqSoundDevice::kManual, wqtest::PcmFormat(2, 16, 44100)));
    PlayMovie(path, movie.volume, 2, 44100);
    Close();
    const Heard heard = Listen(captured_, 2, 44100);
    EXPECT_NEAR(heard.frequency, kTone, 4.0);
    EXPECT_NEAR(heard.seconds, pictures_seconds_, kFrameSeconds);
    EXPECT_NEAR(heard.rms / kToneRms, std::pow(10.0, movie.volume / 2000.0), 0.08);
  }
}

// Without a DirectSound device of the process, the renderer opens one in
// the stream's own format.
TEST_F(QuartzMovieSound, WithoutADeviceOfTheProcessOpensOneInTheStreamsFormat) {
  const std::string path = MakeToneMovie(folder_, kMovies[0].arguments, kMovies[0].name);
  CoInitialize(nullptr);  // the fixture's teardown ends it
  WqControlSetSoundDevice(WqSoundDevice::kManual);
  PlayMovie(path, 0, 1, 48000);  // lavfi's sine is mono
  const Heard heard = Listen(captured_, 1, 48000);
  EXPECT_NEAR(heard.frequency, kTone, 4.0);
  EXPECT_NEAR(heard.seconds, pictures_seconds_, kFrameSeconds);
}

// A seek restarts the sound with the picture, from the new position, and a
// stop set through the graph ends both together (also where the container
// guesses the length). An MPEG program stream's seek lands in the middle of
// a sound frame: nothing of the decoder's complaint reaches the terminal.
TEST_F(QuartzMovieSound, SoundPlaysFromTheSoughtPositionToTheStop) {
  const struct {
    const char* what;
    int movie;
    LONGLONG from;
    LONGLONG stop;
  } cases[] = {
      {"from 2 s", 0, 20'000'000, kNoStop},
      {"MPEG-1 to 2 s", 1, 0, 20'000'000},
      {"from 0.4 s to 2 s", 0, 4'000'000, 20'000'000},
      {"MPEG-1 from 0.4 s to 2 s", 1, 4'000'000, 20'000'000},
      {"MPEG-1 from 1.3 s", 1, 13'000'000, kNoStop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = MakeToneMovie(folder_, kMovies[c.movie].arguments, kMovies[c.movie].name);
    captured_.clear();
    ASSERT_NO_FATAL_FAILURE(Open(WqSoundDevice::kManual, wqtest::PcmFormat(2, 16, 44100)));
    testing::internal::CaptureStderr();
    PlayMovie(path, 0, 2, 44100, c.from, c.stop);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    Close();
    const Heard heard = Listen(captured_, 2, 44100);
    EXPECT_NEAR(heard.frequency, kTone, 4.0);
    EXPECT_NEAR(heard.seconds, pictures_seconds_, kFrameSeconds);
  }
}

}  // namespace
