// A Theora movie's Vorbis sound, played through the movie functions and
// captured through the platform's manual device (time moves only as the
// test mixes): heard at its pitch, as long as the pictures, and ending
// within a frame of the end of the last picture.
#include <gtest/gtest.h>

#include <vector>

#include "framework/media/movie_fixture.h"
#include "sound/sound_system.h"
#include "support/audible_span.h"
#include "support/framework/sound_fixture.h"

namespace {

using wqtest::TestMovie;

constexpr double kTone = 440.0;
constexpr double kFrameSeconds = 1.0 / 30;
constexpr std::uint32_t kStep = wqtest::kMixRate / 100;  // 10 ms a step

class TheoraSoundTest : public wqtest::MovieTest {
 protected:
  void SetUp() override {
    WqControlSetSoundDevice(WqSoundDevice::kManual);
    MovieTest::SetUp();
  }
  void TearDown() override {
    MovieTest::TearDown();
    WqControlSetSoundDevice(WqSoundDevice::kSystem);
  }
};

TEST_F(TheoraSoundTest, VorbisSoundIsHeardAtPitchAndEndsWithTheLastPicture) {
  const int movie = OpenTestMovie(TestMovie::kToneSound);
  ASSERT_GE(movie, 0);
  const MovieRecord* record = GetMovieRecord(movie);
  ASSERT_GE(record->sound, 0);
  Play(movie, 1);
  // Each step mixes 10 ms, lets the streaming refill the sound's buffer as
  // the sound thread does, and moves the movie to the sound's time; the
  // step at which the last picture comes is kept.
  std::vector<std::int16_t> mixed;
  std::int64_t lastPictureStep = -1;
  for (std::int64_t step = 0; step < 500 && (lastPictureStep < 0 || step < lastPictureStep + 50); ++step) {
    std::vector<std::int16_t> chunk(2 * std::size_t{kStep});
    ASSERT_EQ(WqControlMixSound(chunk.data(), kStep), 4u * kStep);
    mixed.insert(mixed.end(), chunk.begin(), chunk.end());
    WqControlAdvanceVirtualClock(10'000);
    ProcessAllStreamSounds();
    UpdateMovie(movie, 0);
    if (lastPictureStep < 0 && GetTheoraCurrentFrame(record->theoraContext) == wqtest::kTestMovieFrames - 1) {
      lastPictureStep = step + 1;  // by the end of this step's sound
    }
  }
  ASSERT_GE(lastPictureStep, 0) << "the last picture never came";

  const auto [first, last] = wqtest::FindAudibleSpan(mixed, 2);
  ASSERT_GT(last, first);
  const std::vector<std::int16_t> sound(mixed.begin() + 2 * first, mixed.begin() + 2 * last);
  EXPECT_NEAR(wqtest::MeasureTone(sound, wqtest::kMixRate).frequency, kTone, 4.0);
  const double seconds = static_cast<double>(last - first) / wqtest::kMixRate;
  EXPECT_NEAR(seconds, wqtest::kTestMovieFrames * kFrameSeconds, kFrameSeconds);
  // The last picture shows from its step on for a frame's time; the sound
  // ends within a frame of that.
  const double lastPictureEnd = static_cast<double>(lastPictureStep * kStep) / wqtest::kMixRate + kFrameSeconds;
  const double soundEnd = static_cast<double>(last) / wqtest::kMixRate;
  EXPECT_NEAR(soundEnd, lastPictureEnd, kFrameSeconds);
  CloseMovie(movie);
}

}  // namespace
