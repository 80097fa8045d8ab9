// Oscillators, instruments and the song renderer: chords, bass, pads,
// broken chords, a melody built from two phrases, and drums.
#include "synth.h"

#include <algorithm>
#include <cmath>

#include "noise.h"

namespace assetgen {

float Oscillate(Wave wave, double phase) {
  // Phase counts cycles; only its fractional part t in [0, 1) matters.
  const double t = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine: return static_cast<float>(std::sin(t * 6.283185307179586));
    // The triangle runs from −1 at t = 0 to 1 at t = 0.5 and back.
    case Wave::Triangle: return static_cast<float>(t < 0.5 ? 4 * t - 1 : 3 - 4 * t);
    case Wave::Saw: return static_cast<float>(2 * t - 1);
    // The square is held at ±0.8 rather than ±1.
    case Wave::Square: return t < 0.5 ? 0.8f : -0.8f;
  }
  return 0;
}

// Note 69 is 440 Hz and each semitone multiplies by 2^(1/12), so 57 gives 220 Hz. Fractional
// notes, as from detuning, are allowed.
float MidiFrequency(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

namespace {

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

struct Instrument {
  Wave wave;
  float detuneCents;                      // a second oscillator this far above, 0 for none
  float attack, decay, sustain, release;  // seconds, seconds, level, seconds
  float cutoff;                           // one-pole low-pass, Hz
  float volume;
  float pan;      // -1 left .. 1 right
  float vibrato;  // semitones
};

// A buffer that wraps: what is written past its end lands at its start.
class LoopBuffer {
 public:
  // Samples are interleaved by channel and start at zero.
  LoopBuffer(std::size_t frames, int rate, int channels)
      : frames_(frames), rate_(rate), channels_(channels), samples_(frames * channels, 0.0f) {}
  int rate() const { return rate_; }
  std::size_t frames() const { return frames_; }
  void Add(std::size_t frame, float left, float right) {
    // The frame index wraps modulo the length. Note tails running past the end land at the start,
    // so the rendered piece loops without a gap. The frame count must not be zero.
    const std::size_t at = (frame % frames_) * channels_;
    if (channels_ == 1) {
      // With one channel the left and right values are averaged.
      samples_[at] += (left + right) * 0.5f;
    } else {
      samples_[at] += left;
      samples_[at + 1] += right;
    }
  }
  std::vector<float>& samples() { return samples_; }

 private:
  std::size_t frames_;
  int rate_, channels_;
  std::vector<float> samples_;
};

void PanGains(float pan, float& left, float& right) {
  // Constant-power panning over 0..π/2: pan 0 gives both gains ≈ 0.707, and −1 gives left 1 and
  // right 0.
  const float angle = (pan + 1) * 0.785398f;
  left = std::cos(angle);
  right = std::sin(angle);
}

void AddNote(LoopBuffer& out, std::size_t offset, const Instrument& instrument, float note, double start,
             double duration, float velocity) {
  const int rate = out.rate();
  const double frequency = MidiFrequency(note), second = MidiFrequency(note + instrument.detuneCents / 100.0f);
  const std::size_t first = offset + static_cast<std::size_t>(start * rate);
  const std::size_t held = static_cast<std::size_t>(duration * rate);
  // The note runs for its held time plus five release time constants, by which point the level is
  // about e⁻⁵ ≈ 0.7 % of where the release began.
  const std::size_t total = held + static_cast<std::size_t>(instrument.release * 5 * rate);
  // A linear ramp to 1. The max(1, …) makes a zero attack reach full level in one sample.
  const float attackStep = 1.0f / std::max(1.0f, instrument.attack * rate);
  // Per-sample factors for exponential approaches with the given time constants.
  const float decayFactor = std::exp(-1.0f / std::max(1.0f, instrument.decay * rate));
  const float releaseFactor = std::exp(-1.0f / std::max(1.0f, instrument.release * rate));
  const float smoothing = 1.0f - std::exp(-6.2831853f * instrument.cutoff / rate);
  float left, right;
  PanGains(instrument.pan, left, right);
  float envelope = 0, level = 0, filtered = 0;
  bool attacking = true;
  double phase = 0, phase2 = 0;
  for (std::size_t i = 0; i < total; ++i) {
    // While the note is held the envelope ramps up, then glides toward the sustain level.
    // Afterward it decays from whatever level it had reached, even mid-attack.
    if (i < held) {
      if (attacking) {
        envelope += attackStep;
        if (envelope >= 1) {
          envelope = 1;
          attacking = false;
        }
        level = envelope;
      } else {
        level = instrument.sustain + (level - instrument.sustain) * decayFactor;
      }
    } else {
      level *= releaseFactor;
    }
    const double t = static_cast<double>(i) / rate;
    // Vibrato swings at 34.5 rad/s, about 5.5 Hz, by up to `vibrato` semitones. Its depth fades in
    // over the first third of a second.
    const double bend = instrument.vibrato > 0
                            ? std::pow(2.0, instrument.vibrato * std::sin(t * 34.5) * std::min(1.0, t * 3) / 12)
                            : 1.0;
    phase += frequency * bend / rate;
    float sample = Oscillate(instrument.wave, phase);
    if (instrument.detuneCents != 0) {
      phase2 += second * bend / rate;
      // The detuned oscillator is averaged in so the level stays the same.
      sample = 0.5f * (sample + Oscillate(instrument.wave, phase2));
    }
    // The same one-pole low-pass as for the effects, run on the raw wave before the envelope.
    filtered += (sample - filtered) * smoothing;
    const float value = filtered * level * velocity * instrument.volume;
    out.Add(first + i, value * left, value * right);
  }
}

void AddKick(LoopBuffer& out, std::size_t offset, double start, float velocity) {
  const int rate = out.rate();
  // A 0.3 s kick whose pitch falls from 155 Hz toward 45 Hz.
  const std::size_t first = offset + static_cast<std::size_t>(start * rate), count = rate * 3 / 10;
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    phase += (45 + 110 * std::exp(-t * 30)) / rate;
    const float value = static_cast<float>(std::sin(phase * 6.283185307179586) * std::exp(-t * 11)) * velocity * 0.55f;
    out.Add(first + i, value, value);
  }
}

void AddNoiseHit(LoopBuffer& out, std::size_t offset, double start, float seconds, float tone, float brightness,
                 float velocity, std::uint64_t seed) {
  const int rate = out.rate();
  const std::size_t first = offset + static_cast<std::size_t>(start * rate),
                    count = static_cast<std::size_t>(seconds * 6 * rate);
  Random random(seed);
  float previous = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / rate;
    const float white = random.Range(-1, 1);
    // At brightness 1 this is plain white noise. At 0 it is the difference of successive samples,
    // which strips the low end.
    const float bright = white - previous * (1 - brightness);  // more or less of the high end
    previous = white;
    const float body = tone > 0 ? std::sin(t * tone * 6.2831853f) * std::exp(-t * 30) : 0.0f;
    const float value = (bright * 0.6f + body * 0.5f) * std::exp(-t / seconds) * velocity;
    // The left channel gets 0.9 of the value, so hits lean slightly right.
    out.Add(first + i, value * 0.9f, value);
  }
}

// Moves a note by octaves into [low, low + 12).
int Fold(int note, int low) {
  while (note >= low + 12) note -= 12;
  while (note < low) note += 12;
  // For example, Fold(50, 67) gives 74: 50 + 12 = 62 is still below 67, and 62 + 12 = 74.
  return note;
}

int ScaleNote(const Song& song, int degree) {
  const int* scale = song.major ? kMajor : kMinor;
  // Floor division handles negative degrees. In minor, degree −1 gives octave −1 and scale[6] =
  // 10, that is root − 2, and degree 9 gives scale[2] + 12.
  const int octave = static_cast<int>(std::floor(degree / 7.0));
  return song.root + scale[degree - octave * 7] + 12 * octave;
}

// Two-bar phrases of eight eighth-note steps per bar: a degree offset from
// the bar's chord, or -1 for a rest.
using Phrase = std::vector<int>;

Phrase MakePhrase(Random& random) {
  Phrase phrase(16);
  // The walk starts at Below(5) and each sounding step moves by Below(5) − 2, clamped to 0..7.
  int offset = random.Below(5);
  for (int step = 0; step < 16; ++step) {
    const bool downbeat = step % 8 == 0;
    // The first step of each bar (0 and 8) always sounds; any other step rests with probability
    // 0.3.
    if (!downbeat && random.Uniform() < 0.3f) {
      phrase[step] = -1;
      continue;
    }
    offset = std::clamp(offset + random.Below(5) - 2, 0, 7);
    phrase[step] = offset;
  }
  return phrase;
}

void RenderSongInto(LoopBuffer& out, std::size_t offset, const Song& song) {
  // Times are in seconds; at 150 bpm a beat is 0.4 s, an eighth 0.2 s and a bar 1.6 s.
  const double beat = 60.0 / song.bpm, eighth = beat / 2, bar = beat * 4;
  // Both phrases come from the song's own seed, so the same song always renders the same melody.
  Random random(song.seed);
  const Instrument bass{Wave::Saw, 0, 0.005f, 0.25f, 0.5f, 0.05f, 700, 0.32f, 0, 0};
  const Instrument pad{Wave::Saw, 9, 0.35f, 1.0f, 0.7f, 0.5f, 1400, 0.10f, 0, 0};
  const Instrument arp{Wave::Square, 0, 0.003f, 0.09f, 0.0f, 0.05f, 3200, 0.09f * song.arpeggio, 0.45f, 0};
  const Instrument lead{Wave::Square, 6, 0.01f, 0.4f, 0.6f, 0.12f, 2600, 0.15f * song.lead, -0.2f, 0.18f};
  // The echo repeats each lead note three eighths later, at 35 % volume, panned right.
  Instrument echo = lead;
  echo.volume *= 0.35f;
  echo.pan = 0.5f;
  const Phrase a = MakePhrase(random), b = MakePhrase(random);
  // Semitone offsets added to the bass note, which sits two octaves below the chord root: octave
  // jumps and a fifth.
  static constexpr int kBassPattern[8] = {0, 0, 12, 0, 0, 0, 12, 7};
  const int bars = static_cast<int>(song.chords.size());
  for (int barIndex = 0; barIndex < bars; ++barIndex) {
    const double t0 = barIndex * bar;
    const int chord = song.chords[barIndex];
    const int chordRoot = ScaleNote(song, chord);
    // The chord's scale degrees 0, 2 and 4 plus the root an octave up. The pad uses the first
    // three.
    const int chordNotes[4] = {chordRoot, ScaleNote(song, chord + 2), ScaleNote(song, chord + 4), chordRoot + 12};
    // Bass and pad.
    for (int step = 0; step < 8; step += song.halfTimeBass ? 2 : 1) {
      AddNote(out, offset, bass, static_cast<float>(chordRoot - 24 + kBassPattern[step]), t0 + step * eighth,
              eighth * (song.halfTimeBass ? 1.8 : 0.85), step % 2 == 0 ? 1.0f : 0.8f);
    }
    for (int n = 0; n < 3; ++n) AddNote(out, offset, pad, static_cast<float>(chordNotes[n]), t0, bar * 0.95, 1.0f);
    // Broken chords in sixteenths.
    if (song.arpeggio > 0) {
      static constexpr int kArpOrder[8] = {0, 1, 2, 3, 2, 1, 2, 3};
      for (int step = 0; step < 16; ++step) {
        // Sixteen sixteenths cycle through the chord notes folded into [67, 79). The octave-root
        // entry goes one octave higher still, and every fourth step is accented.
        AddNote(out, offset, arp,
                static_cast<float>(Fold(chordNotes[kArpOrder[step % 8]], 67) + (kArpOrder[step % 8] == 3 ? 12 : 0)),
                t0 + step * eighth / 2, eighth / 2, step % 4 == 0 ? 1.0f : 0.7f);
      }
    }
    // The melody: phrases A A B A over each eight bars.
    if (song.lead > 0) {
      // Bars 0–1 and 2–3 play phrase A, bars 4–5 play B and bars 6–7 play A again; the pattern
      // repeats every eight bars.
      const int section = (barIndex / 2) % 4;
      const Phrase& phrase = section == 2 ? b : a;
      const int half = barIndex % 2;
      for (int step = 0; step < 8; ++step) {
        const int degree = phrase[half * 8 + step];
        if (degree < 0) continue;
        int length = 1;
        while (step + length < 8 && length < 4 && phrase[half * 8 + step + length] < 0) ++length;
        const int raw = ScaleNote(song, chord + degree) + 12;
        // Notes above 88 drop an octave.
        const float note = static_cast<float>(raw > 88 ? raw - 12 : raw);  // not shrill
        AddNote(out, offset, lead, note, t0 + step * eighth, eighth * length * 0.9, 1.0f);
        AddNote(out, offset, echo, note, t0 + (step + 3) * eighth, eighth * length * 0.9, 1.0f);
      }
    }
    // Drums.
    if (song.drums > 0) {
      // Each bar seeds its hits differently, so the noise varies from bar to bar but renders the
      // same each time.
      const std::uint64_t seed = song.seed * 1000 + barIndex;
      for (int step = 0; step < 8; ++step) {
        const double t = t0 + step * eighth;
        // Kicks fall on steps 0 and 4, plus step 5 when the drum level exceeds 0.5.
        if (step == 0 || step == 4 || (song.drums > 0.5f && step == 5)) AddKick(out, offset, t, song.drums);
        if (step == 2 || step == 6) AddNoiseHit(out, offset, t, 0.06f, 185, 0.7f, 0.35f * song.drums, seed + step);
        // A short bright tick on every eighth, louder on the off-beats.
        AddNoiseHit(out, offset, t, 0.012f, 0, 0.05f, (step % 2 ? 0.16f : 0.1f) * song.drums, seed + 50 + step);
      }
      // The last bar of every eight adds four rising hits in sixteenths starting on beat 4.
      if (barIndex % 8 == 7) {
        for (int s = 0; s < 4; ++s) {
          AddNoiseHit(out, offset, t0 + 3 * beat + s * eighth / 2, 0.05f, 200, 0.7f, 0.2f * song.drums * (1 + s * 0.2f),
                      seed + 90 + s);
        }
      }
    }
  }
}

std::size_t SongFrames(const Song& song, int rate) {
  // Frames are bars × 4 beats × 60/bpm seconds × rate. For example, 16 bars at 150 bpm and 22050
  // Hz gives 25.6 s, or 564480 frames.
  return static_cast<std::size_t>(song.chords.size() * 4 * 60.0 / song.bpm * rate);
}

SoundBuffer Finish(LoopBuffer& buffer, int rate, int channels) {
  std::vector<float>& samples = buffer.samples();
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  // Scales the mix to a peak of 0.89; an all-silent buffer keeps gain 1.
  const float gain = peak > 0 ? 0.89f / peak : 1.0f;
  for (float& s : samples) s *= gain;
  // The samples are moved out, so the buffer must not be used afterward.
  return {channels, rate, std::move(samples)};
}

}  // namespace

SoundBuffer RenderSong(const Song& song, int rate, int channels) {
  // The buffer is exactly one pass long, so release tails wrap onto the start and the piece loops.
  LoopBuffer buffer(SongFrames(song, rate), rate, channels);
  RenderSongInto(buffer, 0, song);
  return Finish(buffer, rate, channels);
}

SoundBuffer RenderMedley(const std::vector<Song>& songs, int rate, int channels) {
  std::size_t total = 0;
  // The total is the sum of the section lengths. Each section is written at the running offset,
  // its tails spill into the next section, and the last section's tails wrap to the start.
  for (const Song& song : songs) total += SongFrames(song, rate);
  LoopBuffer buffer(total, rate, channels);
  std::size_t offset = 0;
  for (const Song& song : songs) {
    RenderSongInto(buffer, offset, song);
    offset += SongFrames(song, rate);
  }
  return Finish(buffer, rate, channels);
}

}  // namespace assetgen
