// Starting sound: the sound lock, the audio compression manager, the
// DirectSound object with its primary format, the silent looping buffer,
// the capability report, empty tables and the streaming thread.
#include <algorithm>

#include "WqLib.h"
#include "core/base/runtime_libraries.h"
#include "core/window/window_system_state.h"
#include "sound/sound_direct_music.h"
#include "sound/sound_record.h"
#include "sound/sound_state.h"
#include "sound/sound_system.h"
#include "sound/sound_tables.h"

namespace {

using CoCreateInstanceFunction = HRESULT (*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);

constexpr DWORD kClassContextAll = 7;
constexpr DWORD kHighestPrimaryRate = 44100;
constexpr DWORD kSilentBufferFlags = D_DSBCAPS_STATIC | D_DSBCAPS_GLOBALFOCUS;
constexpr DWORD kSilentBufferFrames = 100;

// Loads the audio compression manager once. Any entry the DLL lacks is left null, and a missing
// DLL leaves every entry untouched.
void LoadAcm() {
  SoundSystemState& sound = SoundSystem();
  if (sound.acmModule != nullptr) return;
  sound.acmModule = LoadLibraryA("msacm32.dll");
  if (sound.acmModule == nullptr) return;
  AcmEntryPoints& acm = sound.acm;
  // Each slot is cast to its own function pointer type, so one helper fills all eight entries.
  auto entry = [&](auto* slot, const char* name) {
    *slot = reinterpret_cast<std::remove_reference_t<decltype(*slot)>>(GetProcAddress(sound.acmModule, name));
  };
  entry(&acm.formatSuggest, "acmFormatSuggest");
  entry(&acm.streamOpen, "acmStreamOpen");
  entry(&acm.streamClose, "acmStreamClose");
  entry(&acm.metrics, "acmMetrics");
  entry(&acm.prepareHeader, "acmStreamPrepareHeader");
  entry(&acm.convert, "acmStreamConvert");
  entry(&acm.unprepareHeader, "acmStreamUnprepareHeader");
  entry(&acm.streamSize, "acmStreamSize");
}

// Used only on failure after the object was created; releases the primary buffer if one was made,
// then the object.
void ReleaseDirectSound() {
  SoundSystemState& sound = SoundSystem();
  if (sound.primaryBuffer != nullptr) sound.primaryBuffer->Release();
  sound.primaryBuffer = nullptr;
  sound.directSound->Release();
  sound.directSound = nullptr;
}

void SetPrimaryFormat() {
  SoundSystemState& sound = SoundSystem();
  D_DSCAPS caps{};
  caps.dwSize = sizeof caps;
  sound.directSound->GetCaps(&caps);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = (caps.dwFlags & D_DSCAPS_PRIMARYSTEREO) ? 2 : 1;
  format.wBitsPerSample = (caps.dwFlags & D_DSCAPS_PRIMARY16BIT) ? 16 : 8;
  // The primary rate is the device's highest secondary rate, capped at 44100. For example, a
  // stereo 16-bit device with a 48000 maximum gets 44100 Hz, 4-byte blocks and 176400 bytes a
  // second.
  format.nSamplesPerSec = std::min<DWORD>(caps.dwMaxSecondarySampleRate, kHighestPrimaryRate);
  format.nBlockAlign = static_cast<WORD>(format.wBitsPerSample / 8 * format.nChannels);
  format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
  // A refused format is only logged, and start-up goes on with the device's own format.
  if (sound.primaryBuffer->SetFormat(&format) != D_DS_OK)
    LogWrite("DirectSoundのプライマリサウンドバッファのフォーマット設定に失敗しました\n");
}

int StartDirectSound() {
  SoundSystemState& sound = SoundSystem();
  LogWrite("DirectSound の初期化を行います\n");
  LogWrite("DirectSound インターフェースの取得を行います....  ");
  // CoCreateInstance is looked up at run time from ole32. A missing entry or any result but S_OK
  // clears the object pointer and returns LogWrite's result.
  const auto coCreateInstance = RuntimeEntry<CoCreateInstanceFunction>(kRuntimeOle32, "CoCreateInstance");
  if (coCreateInstance == nullptr || coCreateInstance(CLSID_DirectSound, nullptr, kClassContextAll, IID_IDirectSound,
                                                      reinterpret_cast<LPVOID*>(&sound.directSound)) != S_OK) {
    sound.directSound = nullptr;
    return LogWrite("DirectSoundインターフェースの作成に失敗しました\n");
  }
  LogWrite("成功\n");
  LogWrite("引き続きインターフェースの初期化処理...  ");
  // A null device GUID initialises the default device. On failure the error code is logged and the
  // object released.
  const HRESULT initialised = sound.directSound->Initialize(nullptr);
  if (initialised != D_DS_OK) {
    LogWrite("初期化に失敗しました\n");
    LogWriteFormat("エラーコード %x", static_cast<unsigned>(initialised));
    ReleaseDirectSound();
    return -1;
  }
  LogWrite("成功\n");
  // Priority level is set against the desktop window, as needed before the primary buffer's format
  // can be set.
  if (sound.directSound->SetCooperativeLevel(GetDesktopWindow(), D_DSSCL_PRIORITY) != D_DS_OK) {
    ReleaseDirectSound();
    return LogWrite("DirectSoundの協調レベルの設定に失敗しました\n");
  }
  D_DSBUFFERDESC primary{};
  primary.dwSize = sizeof primary;
  primary.dwFlags = D_DSBCAPS_PRIMARYBUFFER;
  // The primary buffer carries only the primary flag: no size or format, which SetPrimaryFormat
  // gives it afterwards.
  if (sound.directSound->CreateSoundBuffer(&primary, &sound.primaryBuffer, nullptr) != D_DS_OK) {
    sound.primaryBuffer = nullptr;
    ReleaseDirectSound();
    return LogWrite("DirectSoundのプライマリサウンドバッファの作成に失敗しました\n");
  }
  SetPrimaryFormat();
  return 0;
}

// Keeps the device busy with silence, so that it never stops and starts
// between sounds.
void StartSilentBuffer() {
  SoundSystemState& sound = SoundSystem();
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = 44100;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = 176400;
  D_DSBUFFERDESC description{};
  description.dwSize = sizeof description;
  description.dwFlags = kSilentBufferFlags;
  // 100 frames of 4 bytes make a 400-byte buffer.
  description.dwBufferBytes = format.nBlockAlign * kSilentBufferFrames;
  description.lpwfxFormat = &format;
  // A silent buffer that cannot be made or locked is only logged; sound still starts without it.
  if (sound.directSound->CreateSoundBuffer(&description, &sound.silentBuffer, nullptr) != D_DS_OK) {
    sound.silentBuffer = nullptr;
    LogWrite("無音バッファの作成に失敗しました");
    return;
  }
  void* region[2] = {};
  DWORD bytes[2] = {};
  if (sound.silentBuffer->Lock(0, description.dwBufferBytes, &region[0], &bytes[0], &region[1], &bytes[1], 0) !=
      D_DS_OK) {
    LogWrite("無音バッファのロックに失敗しました");
    sound.silentBuffer->Release();
    sound.silentBuffer = nullptr;
    return;
  }
  for (int i = 0; i < 2; ++i) {
    // The lock can return a second region, and both are zeroed before the buffer loops.
    if (region[i] != nullptr) std::fill_n(static_cast<BYTE*>(region[i]), bytes[i], BYTE{0});
  }
  sound.silentBuffer->Unlock(region[0], bytes[0], region[1], bytes[1]);
  sound.silentBuffer->Play(0, 0, D_DSBPLAY_LOOPING);
}

void StartStreamThread() {
  SoundSystemState& sound = SoundSystem();
  sound.thread = nullptr;
  // The stop flag is reset even when no thread is made, so StopStreamThread finds a null thread
  // and returns.
  sound.threadStop = kThreadRunning;
  // Only machines with more than one logical processor get the streaming thread.
  if (WindowSystem().logicalProcessors <= 1) return;
  // Created suspended so that its time-critical priority is set before it runs any code.
  sound.thread = CreateThread(nullptr, 0, SoundStreamThread, nullptr, CREATE_SUSPENDED, &sound.threadId);
  if (sound.thread == nullptr) return;
  SetThreadPriority(sound.thread, THREAD_PRIORITY_TIME_CRITICAL);
  ResumeThread(sound.thread);
}

}  // namespace

int InitializeDirectSound() {
  SoundSystemState& sound = SoundSystem();
  // Refuses a second start while the object exists. The lock is created once and kept across
  // restarts unless start-up fails.
  if (sound.directSound != nullptr) return -1;
  if (!sound.lockCreated) {
    InitializeCriticalSection(&sound.lock);
    sound.lockCreated = 1;
  }
  LoadAcm();
  // Music mode 1 tries DirectMusic first and falls back to DirectSound only when told to. Any
  // other nonzero result fails start-up.
  int started = sound.musicMode == 1 ? StartDirectMusic() : kFallBackToDirectSound;
  if (started == kFallBackToDirectSound) started = StartDirectSound();
  if (started != 0) {
    // Sound stays off; the lock goes with it.
    DeleteCriticalSection(&sound.lock);
    sound.lockCreated = 0;
    return -1;
  }
  StartSilentBuffer();
  // The stream and player lists are made empty before the tables are cleared and before the thread
  // that walks them starts.
  InitLinkedList(&sound.streamHead, &sound.streamEnd);
  InitLinkedList(&sound.playerHead, &sound.playerEnd);
  sound.createMode = 0;
  sound.oggSampleWidth = 2;
  LogDirectSoundCapabilities();
  DeleteAllSoundHandles();
  DeleteAllSoftSoundData();
  DeleteAllSoftSoundPlayers();
  // The streaming thread starts last, once every list and table it reads is ready.
  StartStreamThread();
  LogWrite("DirectSound の初期化は正常に終了しました\n");
  return 0;
}
