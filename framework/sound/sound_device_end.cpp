// Ending sound: the streaming thread first, then every table, the lock,
// the buffers, the DirectSound object and the audio compression manager.
#include "WqLib.h"
#include "core/window/message_pump.h"
#include "sound/sound_direct_music.h"
#include "sound/sound_state.h"
#include "sound/sound_system.h"
#include "sound/sound_tables.h"

namespace {

constexpr DWORD kThreadAnswerPollMs = 2;

// Without a thread (as on a single-processor machine) there is nothing to stop.
void StopStreamThread() {
  SoundSystemState& sound = SoundSystem();
  if (sound.thread == nullptr) return;
  // Asks the thread to stop, then waits for it to answer. Messages are pumped between 2 ms sleeps
  // so this thread's window stays serviced while it waits.
  sound.threadStop = kThreadStopAsked;
  while (sound.threadStop != kThreadStopped) {
    MessagePump().processMessages();
    Sleep(kThreadAnswerPollMs);
  }
  CloseHandle(sound.thread);
  sound.thread = nullptr;
}

// Stops before releasing, and nulls the pointer so a second call does nothing.
void StopAndRelease(D_IDirectSoundBuffer** buffer) {
  if (*buffer == nullptr) return;
  (*buffer)->Stop();
  (*buffer)->Release();
  *buffer = nullptr;
}

}  // namespace

int TerminateDirectSound() {
  SoundSystemState& sound = SoundSystem();
  // -1 when sound was never started or has already ended.
  if (sound.directSound == nullptr) return -1;
  // The streaming thread stops before any table is deleted, so it is no longer touching records
  // while they go.
  StopStreamThread();
  FinishSoundCaptureFile();
  DeleteAllSoundHandles();
  DeleteAllSoftSoundData();
  DeleteAllSoftSoundPlayers();
  DeleteAllMusicHandles();
  DeleteTemporaryMidiFile();
  // The lock is deleted only after every table is emptied, so no deletion above runs without it.
  DeleteCriticalSection(&sound.lock);
  sound.lockCreated = 0;
  // DirectMusic is ended only in music mode 1, the one mode that starts it.
  if (sound.musicMode == 1) EndDirectMusic();
  StopAndRelease(&sound.primaryBuffer);
  StopAndRelease(&sound.silentBuffer);
  sound.directSound->Release();
  sound.directSound = nullptr;
  // The entry points are zeroed with the module, so nothing calls into an unloaded library.
  if (sound.acmModule != nullptr) FreeLibrary(sound.acmModule);
  sound.acmModule = nullptr;
  sound.acm = AcmEntryPoints{};
  LogWrite("DirectSound の終了処理は正常に終了しました\n");
  return 0;
}
