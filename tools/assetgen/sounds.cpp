// The sound table: five effects synthesised sample by sample, and the
// music pieces as songs. The stage 6 medley runs past three minutes, so the
// game streams it; the stage 1 piece is a WAV file as the game names it.
#include "sounds.h"

#include <algorithm>
#include <cmath>

#include "noise.h"
#include "synth.h"

namespace assetgen {
namespace {

// Sample rates: effects and the Ogg songs run at 44100 Hz, the stage 1 WAV at 22050 Hz and the
// medley at 32000 Hz, which with its single channel gives it fewer samples per second of music.
constexpr int kEffectRate = 44100;
constexpr int kMusicRate = 44100;
constexpr int kWavMusicRate = 22050;
constexpr int kMedleyRate = 32000;

// An effect: samples made by a function of time (seconds) and a noise
// source, over the given length.
template <typename Voice>
SoundBuffer Effect(float seconds, std::uint64_t seed, Voice voice) {
  // Every effect is mono at the effect rate. The sample count truncates, so 0.16 s gives 0.16 ×
  // 44100 = 7056 samples.
  SoundBuffer sound{1, kEffectRate, {}};
  const std::size_t count = static_cast<std::size_t>(seconds * kEffectRate);
  sound.samples.resize(count);
  Random random(seed);
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kEffectRate;
    // The factor is 1 until the last 20 ms, then falls linearly toward 0. For example, 10 ms
    // before the end it is (0.01 × 50) = 0.5.
    const float fadeOut = std::min(1.0f, (seconds - t) * 50);  // no click at the end
    // The voice is called once per sample, in order. This lets voices that keep running phases or
    // filters advance exactly one sample per call. The noise is a fresh value from a generator
    // seeded per effect, so each effect renders the same every time.
    sound.samples[i] = voice(t, random.Range(-1, 1)) * fadeOut;
  }
  // Loud effects are brought down to leave headroom, never clipped.
  float peak = 0;
  for (float s : sound.samples) peak = std::max(peak, std::abs(s));
  // Only effects whose peak exceeds 0.9 are scaled, and then to a peak of exactly 0.9. Quieter
  // effects keep their level.
  if (peak > 0.9f) {
    for (float& s : sound.samples) s *= 0.9f / peak;
  }
  return sound;
}

// A low-pass filter whose cutoff the caller moves sample by sample.
struct LowPass {
  // The filter's last output, carried from sample to sample. A voice must keep one instance alive
  // across calls, which the effects do by capturing it by reference.
  float state = 0;
  float operator()(float in, float cutoff) {
    // One-pole smoothing with coefficient 1 − exp(−2π·cutoff/rate). At 5000 Hz this is about 1 −
    // exp(−0.712) ≈ 0.51. A cutoff of 0 gives 0, which leaves the state unchanged.
    state += (in - state) * (1.0f - std::exp(-6.2831853f * cutoff / kEffectRate));
    return state;
  }
};

SoundBuffer CursorBlip() {
  double phase = 0;
  return Effect(0.16f, 1, [&](float t, float) {
    // Phase counts cycles. It moves by frequency/rate each sample and is not reset when the pitch
    // jumps from 988 to 1319 Hz, so the wave stays continuous. The decay restarts at the jump
    // through `since`.
    phase += (t < 0.06f ? 988.0 : 1319.0) / kEffectRate;
    const float since = t < 0.06f ? t : t - 0.06f;
    return Oscillate(Wave::Square, phase) * 0.45f * std::exp(-since * 25);
  });
}

SoundBuffer HitCrack() {
  double phase = 0;
  LowPass filter;
  return Effect(0.3f, 2, [&](float t, float noise) {
    // The triangle's pitch starts at 80 + 260 = 340 Hz and falls toward 80 Hz.
    phase += (80 + 260 * std::exp(-t * 18)) / kEffectRate;
    return filter(noise, 5000) * 0.7f * std::exp(-t * 28) + Oscillate(Wave::Triangle, phase) * 0.6f * std::exp(-t * 12);
  });
}

SoundBuffer WarpSweep() {
  double phase = 0;
  return Effect(0.7f, 3, [&](float t, float) {
    // The pitch rises from 200 to 200 + 3300 × 0.3 = 1190 Hz. It then falls 1300 Hz per second
    // from that same value, reaching 670 Hz at 0.7 s, so there is no jump at 0.3 s.
    const float sweep = t < 0.3f ? 200 + 3300 * t : 1190 - 1300 * (t - 0.3f);
    phase += (sweep * (1 + 0.08f * std::sin(t * 260))) / kEffectRate;
    // A 25 ms linear rise (t × 40 reaches 1) multiplied by a linear fall that reaches zero at the
    // effect's 0.7 s end.
    const float envelope = std::min(1.0f, t * 40) * (1 - t / 0.7f);
    return (Oscillate(Wave::Sine, phase) + 0.3f * Oscillate(Wave::Triangle, phase * 2)) * 0.5f * envelope *
           (0.75f + 0.25f * std::sin(t * 120));
  });
}

SoundBuffer BreakBlast() {
  double phase = 0;
  LowPass filter;
  return Effect(1.2f, 4, [&](float t, float noise) {
    phase += (42 + 60 * std::exp(-t * 8)) / kEffectRate;
    // The noise filter's cutoff closes from 3700 Hz toward 200 Hz while the rumble decays.
    const float rumble = filter(noise, 200 + 3500 * std::exp(-t * 5)) * 1.6f * std::exp(-t * 3.5f);
    return rumble + Oscillate(Wave::Sine, phase) * 0.7f * std::exp(-t * 4);
  });
}

SoundBuffer BombBurst() {
  double boom = 0, shimmer = 0;
  LowPass filter;
  return Effect(1.6f, 5, [&](float t, float noise) {
    // For the first 0.25 s the whoosh is noise through a cutoff rising from 300 Hz, its amplitude
    // growing with t.
    const float whoosh = t < 0.25f ? filter(noise, 300 + 12000 * t) * t * 3.2f : 0.0f;
    const float after = std::max(0.0f, t - 0.25f);
    // After the whoosh the filter is called with cutoff 0. That leaves its state as it was, and
    // the result is discarded.
    if (t >= 0.25f) filter(noise, 0);
    // `after` stays 0 until 0.25 s, so the boom's pitch holds at 128 Hz and only begins falling
    // toward 38 Hz once the blast starts.
    boom += (38 + 90 * std::exp(-after * 10)) / kEffectRate;
    shimmer += (1760 + 40 * std::sin(t * 40)) / kEffectRate;
    const float blast =
        t >= 0.25f ? (noise * 0.5f * std::exp(-after * 6) + Oscillate(Wave::Sine, boom) * 0.8f * std::exp(-after * 3))
                   : 0.0f;
    // Multiplying by the comparison gives 0 or 1, which keeps the shimmer silent before 0.25 s.
    return whoosh + blast + Oscillate(Wave::Sine, shimmer) * 0.12f * std::exp(-after * 2) * (t >= 0.25f);
  });
}

// Concatenates the list `times` times: Repeat({0, 5}, 2) gives {0, 5, 0, 5}, and a count of 0
// gives an empty list.
std::vector<int> Repeat(const std::vector<int>& chords, int times) {
  std::vector<int> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), chords.begin(), chords.end());
  return out;
}

// Each piece has a key, a tempo and a progression of its own.
const Song kStage1{134, 150, 57, false, Repeat({0, 5, 2, 6}, 4), 1.0f, 1.0f, 1.0f, false};
// Each chord entry is one bar of four beats, so the renderer plays 8 × 3 = 24 bars here.
const Song kStage2{209, 160, 62, false, Repeat({0, 6, 5, 4, 0, 3, 5, 4}, 3), 1.0f, 1.0f, 0.8f, false};
const Song kStage3{315, 140, 64, false, Repeat({0, 3, 6, 2, 5, 3, 4, 4}, 3), 0.8f, 1.0f, 1.0f, false};
const Song kStage4{414, 172, 60, false, Repeat({0, 0, 5, 6, 3, 3, 4, 4}, 4), 1.0f, 0.9f, 1.0f, false};
const Song kStage5{507, 156, 66, false, Repeat({0, 5, 3, 4, 0, 5, 1, 4}, 4), 1.0f, 1.0f, 0.9f, false};
const Song kTitle{611, 96, 55, true, Repeat({0, 4, 5, 3, 0, 4, 3, 4}, 2), 0.0f, 0.8f, 0.7f, true};
const Song kGameOver{908, 72, 57, false, {5, 3, 4, 0}, 0.0f, 0.9f, 0.0f, true};

// The sections are rendered back to back into one buffer by RenderMedley, each lasting as long as
// its own chord list at its own tempo.
std::vector<Song> MedleySections() {
  return {
      {902, 150, 57, false, Repeat({0, 5, 2, 6}, 6), 1.0f, 1.0f, 1.0f, false},
      {903, 160, 62, false, Repeat({0, 6, 5, 4}, 6), 1.0f, 1.0f, 0.8f, false},
      {904, 140, 64, false, Repeat({0, 3, 6, 2}, 6), 0.8f, 1.0f, 1.0f, false},
      {905, 172, 60, false, Repeat({0, 5, 6, 4}, 6), 1.0f, 0.9f, 1.0f, false},
      {906, 156, 66, false, Repeat({0, 5, 3, 4}, 6), 1.0f, 1.0f, 0.9f, false},
      {907, 120, 59, true, Repeat({0, 4, 5, 3}, 4), 0.7f, 1.0f, 1.0f, true},
  };
}

// The song is captured by value, so the returned function holds its own copy and renders stereo
// only when called.
std::function<Bytes()> OggSong(const Song& song) {
  return [song] { return EncodeOgg(RenderSong(song, kMusicRate, 2), 0.1f); };
}

}  // namespace

// Each entry pairs an output path with a function that produces its bytes; nothing is synthesised
// until that function runs.
std::vector<AssetFile> SoundFiles() {
  return {
      {u8"Sound/BGM/game_vorlenta_9_medley02.ogg",
       [] { return EncodeOgg(RenderMedley(MedleySections(), kMedleyRate, 1), 0.0f); }},
      {u8"Sound/SE/cursor04.wav", [] { return EncodeWav(CursorBlip()); }},
      {u8"Sound/SE/hit68.wav", [] { return EncodeWav(HitCrack()); }},
      {u8"Sound/SE/warp02.wav", [] { return EncodeWav(WarpSweep()); }},
      {u8"Sound/SE/power11.wav", [] { return EncodeWav(BreakBlast()); }},
      {u8"Sound/SE/power32.wav", [] { return EncodeWav(BombBurst()); }},
      {u8"Sound/BGM/game_vorlenta_1_battle34.wav", [] { return EncodeWav(RenderSong(kStage1, kWavMusicRate, 2)); }},
      {u8"Sound/BGM/game_vorlenta_1_battle09.ogg", OggSong(kStage2)},
      {u8"Sound/BGM/game_vorlenta_1_battle15.ogg", OggSong(kStage3)},
      {u8"Sound/BGM/game_vorlenta_1_battle14.ogg", OggSong(kStage4)},
      {u8"Sound/BGM/game_vorlenta_2_boss07.ogg", OggSong(kStage5)},
      {u8"Sound/BGM/game_vorlenta_4_field11.ogg", OggSong(kTitle)},
      {u8"Sound/BGM/game_vorlenta_9_jingle08.ogg", OggSong(kGameOver)},
  };
}

}  // namespace assetgen
