// The DirectSound mixer against SDL's own mixing, timed in alternating
// blocks (process CPU, all threads, and wall time): 64 looping stereo 16-bit
// voices, each at its own volume, summed with clipping into 44.1 kHz
// stereo, 1024 device frames a call.
// - Voices at the device's rate: no resampling; both sides scale and add.
//   Ours also applies each voice's pan (a second gain, as cheap as the
//   first) and keeps the play cursors a program reads.
// - Voices at 22,050 Hz: both sides resample, but not alike. Ours
//   interpolates linearly between frames as it mixes; SDL converts each
//   voice through an SDL_AudioStream (its band-limited resampler, more work
//   per frame and a cleaner result) and then mixes. That line compares two
//   resampling qualities, and says so.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/control/control.h"
#include "platform/dsound.h"
#include "support/block_timing.h"

namespace {

constexpr int kVoices = 64;
constexpr DWORD kDeviceRate = 44100;
constexpr std::uint32_t kFramesPerCall = 1024;
constexpr std::size_t kBytesPerFrame = 4;
constexpr int kCallsPerBlock = 200;
constexpr int kBlocks = 15;

// One second of quiet noise at the voice's rate.
std::vector<std::int16_t> Noise(unsigned seed, DWORD rate) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> sample(-2000, 2000);
  std::vector<std::int16_t> samples(2 * rate);
  for (std::int16_t& s : samples) s = static_cast<std::int16_t>(sample(random));
  return samples;
}

WAVEFORMATEX Stereo16(DWORD rate) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.wBitsPerSample = 16;
  format.nSamplesPerSec = rate;
  format.nBlockAlign = kBytesPerFrame;
  format.nAvgBytesPerSec = rate * kBytesPerFrame;
  return format;
}

int SdlVolume(int voice) { return SDL_MIX_MAXVOLUME - voice % 64; }

// Our side: the manual device with its voices looping, mixed on demand.
class DirectSoundVoices {
 public:
  explicit DirectSoundVoices(DWORD rate) {
    WqControlSetSoundDevice(WqSoundDevice::kManual);
    CoInitialize(nullptr);
    CoCreateInstance(CLSID_DirectSound, nullptr, CLSCTX_ALL, IID_IDirectSound, reinterpret_cast<void**>(&sound_));
    sound_->Initialize(nullptr);
    sound_->SetCooperativeLevel(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(1)), D_DSSCL_PRIORITY);
    WAVEFORMATEX deviceFormat = Stereo16(kDeviceRate);
    D_DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = D_DSBCAPS_PRIMARYBUFFER;
    sound_->CreateSoundBuffer(&description, &primary_, nullptr);
    primary_->SetFormat(&deviceFormat);

    WAVEFORMATEX voiceFormat = Stereo16(rate);
    description.dwFlags = D_DSBCAPS_CTRLVOLUME | D_DSBCAPS_CTRLPAN | D_DSBCAPS_CTRLFREQUENCY;
    description.dwBufferBytes = rate * kBytesPerFrame;
    description.lpwfxFormat = &voiceFormat;
    for (int v = 0; v < kVoices; ++v) {
      D_IDirectSoundBuffer* buffer = nullptr;
      sound_->CreateSoundBuffer(&description, &buffer, nullptr);
      void* region = nullptr;
      DWORD bytes = 0;
      buffer->Lock(0, 0, &region, &bytes, nullptr, nullptr, D_DSBLOCK_ENTIREBUFFER);
      std::memcpy(region, Noise(v, rate).data(), bytes);
      buffer->Unlock(region, bytes, nullptr, 0);
      buffer->SetVolume(-(v * 37 % 1200));
      buffer->SetPan(v * 311 % 4000 - 2000);
      buffer->Play(0, 0, D_DSBPLAY_LOOPING);
      voices_.push_back(buffer);
    }
  }
  ~DirectSoundVoices() {
    for (D_IDirectSoundBuffer* buffer : voices_) buffer->Release();
    primary_->Release();
    sound_->Release();
    CoUninitialize();
  }

  void Mix(int calls) {
    for (int call = 0; call < calls; ++call) WqControlMixSound(output_.data(), kFramesPerCall);
  }

 private:
  D_IDirectSound* sound_ = nullptr;
  D_IDirectSoundBuffer* primary_ = nullptr;
  std::vector<D_IDirectSoundBuffer*> voices_;
  std::vector<std::int16_t> output_ = std::vector<std::int16_t>(2 * kFramesPerCall);
};

// SDL's side: at the device's rate each voice's samples are mixed straight
// from its looping data; at another rate each voice runs through a stream
// of its own that resamples to the device's rate, fed from the looping data
// as it runs short.
class SdlVoices {
 public:
  explicit SdlVoices(DWORD rate) : rate_(rate) {
    for (int v = 0; v < kVoices; ++v) {
      SDL_AudioStream* stream = rate == kDeviceRate
                                    ? nullptr
                                    : SDL_NewAudioStream(AUDIO_S16LSB, 2, static_cast<int>(rate), AUDIO_S16LSB, 2,
                                                         static_cast<int>(kDeviceRate));
      voices_.push_back({Noise(v, rate), stream, 0});
    }
  }
  ~SdlVoices() {
    for (Voice& voice : voices_) SDL_FreeAudioStream(voice.stream);
  }
  bool Ready() const { return rate_ == kDeviceRate || voices_.back().stream != nullptr; }

  void Mix(int calls) {
    for (int call = 0; call < calls; ++call) {
      std::memset(output_.data(), 0, output_.size() * 2);
      for (int v = 0; v < kVoices; ++v) MixVoice(v);
    }
  }

 private:
  static constexpr std::uint32_t kFeedFrames = 512;
  static constexpr int kCallBytes = kFramesPerCall * kBytesPerFrame;
  struct Voice {
    std::vector<std::int16_t> samples;
    SDL_AudioStream* stream;
    std::size_t cursor;  // in frames
  };

  void MixVoice(int v) {
    Voice& voice = voices_[v];
    const std::int16_t* from = voice.samples.data() + 2 * voice.cursor;
    if (voice.stream == nullptr) {
      voice.cursor = (voice.cursor + kFramesPerCall) % (rate_ - kFramesPerCall);
    } else {
      while (SDL_AudioStreamAvailable(voice.stream) < kCallBytes) {
        SDL_AudioStreamPut(voice.stream, voice.samples.data() + 2 * voice.cursor, kFeedFrames * kBytesPerFrame);
        voice.cursor = (voice.cursor + kFeedFrames) % (rate_ - kFeedFrames);
      }
      SDL_AudioStreamGet(voice.stream, resampled_.data(), kCallBytes);
      from = resampled_.data();
    }
    SDL_MixAudioFormat(reinterpret_cast<Uint8*>(output_.data()), reinterpret_cast<const Uint8*>(from), AUDIO_S16LSB,
                       kCallBytes, SdlVolume(v));
  }

  DWORD rate_;
  std::vector<Voice> voices_;
  std::vector<std::int16_t> output_ = std::vector<std::int16_t>(2 * kFramesPerCall);
  std::vector<std::int16_t> resampled_ = std::vector<std::int16_t>(2 * kFramesPerCall);
};

void Compare(DWORD rate, const char* what) {
  DirectSoundVoices ours(rate);
  SdlVoices peer(rate);
  if (!peer.Ready()) {
    std::printf("%s: SDL could not make its streams: %s\n", what, SDL_GetError());
    return;
  }
  wqbench::Samples ourSamples, peerSamples;
  wqbench::TimeInTurns(
      kCallsPerBlock, kBlocks, [&] { ours.Mix(kCallsPerBlock); }, [&] { peer.Mix(kCallsPerBlock); }, &ourSamples,
      &peerSamples);
  wqbench::PrintBlockComparison(what, "call", ourSamples, peerSamples);
  const double callSeconds = static_cast<double>(kFramesPerCall) / kDeviceRate;
  std::printf("  seconds of sound mixed per CPU second (median): ours %.0f, SDL %.0f\n",
              callSeconds / wqbench::SpreadOf(ourSamples.cpu).median,
              callSeconds / wqbench::SpreadOf(peerSamples.cpu).median);
}

}  // namespace

int main() {
  std::printf("%d voices mixed into %u Hz stereo, %u frames a call, %d blocks of %d calls, ours vs SDL\n", kVoices,
              kDeviceRate, kFramesPerCall, kBlocks, kCallsPerBlock);
  Compare(kDeviceRate, "voices at 44100 Hz, no resampling");
  Compare(22050, "voices at 22050 Hz: ours linear, SDL band-limited (not alike)");
  return 0;
}
