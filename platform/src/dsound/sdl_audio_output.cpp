// SDL's audio devices for the sound objects, one per opened voice mix.
#include "dsound/sdl_audio_output.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "kernel32/debug_output.h"

namespace wqplat {
namespace {

constexpr Uint16 kDeviceFrames = 1024;  // about 23 ms at 44.1 kHz

// The ALSA library that SDL loads prints every failure to open a device on
// stderr, a dozen lines on a machine without a sound card. The failure
// reaches the program as a device that does not open, which is all a
// Windows program would see; the library's own handler is silenced once.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaErrors() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;  // kept loaded: the handler must outlive every device
    using SetErrorHandler = int (*)(decltype(&IgnoreAlsaError));
    auto set_handler = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_handler) set_handler(&IgnoreAlsaError);
  });
}

// A program without a device gets only an error code and, as on Windows,
// runs on in silence; the person at the terminal is told once in the
// process why, in SDL's words, whichever open failed.
void TellNoDevice() {
  const std::string line =
      std::string("No sound device could be opened (") + SDL_GetError() + "); this program runs without sound.";
  static std::once_flag once;
  std::call_once(once, [&] { WriteSystemLine(line); });
}

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(const VoiceFormat& format, RenderFunction render, void* context) {
  SilenceAlsaErrors();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    TellNoDevice();
    return nullptr;
  }
  std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(render, context));
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(format.rate);
  wanted.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  wanted.channels = static_cast<Uint8>(format.channels);
  wanted.samples = kDeviceFrames;
  wanted.callback = [](void* userdata, Uint8* stream, int bytes) {
    const auto* self = static_cast<const SdlAudioOutput*>(userdata);
    self->render_(self->context_, stream, bytes);
  };
  wanted.userdata = output.get();
  // No changes allowed: SDL converts to whatever the hardware takes.
  output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (output->device_ == 0) {
    TellNoDevice();
    return nullptr;
  }
  SDL_PauseAudioDevice(output->device_, 0);
  return output;
}

SdlAudioOutput::~SdlAudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace wqplat
