// The primary buffer: the mixing format and its fixed answers.
#include "dsound/primary_sound_buffer.h"

namespace wqplat {

// Counts under the same lock that Release and DetachFromDevice read the count with.
ULONG PrimarySoundBuffer::AddRef() {
  std::lock_guard guard(lifetime_lock_);
  return ComObject::AddRef();
}

// A Release on a count already at zero skips the base Release and returns 0.
ULONG PrimarySoundBuffer::Release() {
  bool free_now = false;
  ULONG left = 0;
  {
    std::lock_guard guard(lifetime_lock_);
    if (references() > 0) left = ComObject::Release();
    // The buffer is freed only when both the count is zero and the DirectSound object has
    // detached; until then, a zero count leaves it alive for the object to hand out again.
    free_now = left == 0 && !attached_;
  }
  // The delete comes after the guard's scope, because it destroys the member mutex the guard
  // holds.
  if (free_now) delete this;
  return left;
}

void PrimarySoundBuffer::DetachFromDevice() {
  bool free_now = false;
  {
    std::lock_guard guard(lifetime_lock_);
    attached_ = false;
    // If references remain, the last Release frees the buffer, since attached_ is now false.
    free_now = references() == 0;
  }
  if (free_now) delete this;
}

HRESULT PrimarySoundBuffer::GetCurrentPosition(LPDWORD play_cursor, LPDWORD write_cursor) {
  // The mixer's position is not exposed, so both cursors read 0.
  if (play_cursor == nullptr && write_cursor == nullptr) return D_DSERR_INVALIDPARAM;
  if (play_cursor != nullptr) *play_cursor = 0;
  if (write_cursor != nullptr) *write_cursor = 0;
  return D_DS_OK;
}

// Play only ever sets playing_ together with looping, so the status shows both or neither.
HRESULT PrimarySoundBuffer::GetStatus(LPDWORD status) {
  if (status == nullptr) return D_DSERR_INVALIDPARAM;
  *status = playing_ ? D_DSBSTATUS_PLAYING | D_DSBSTATUS_LOOPING : 0;
  return D_DS_OK;
}

HRESULT PrimarySoundBuffer::Lock(DWORD, DWORD, LPVOID*, LPDWORD, LPVOID*, LPDWORD, DWORD) {
  return D_DSERR_PRIOLEVELNEEDED;
}

// The mixer runs whether or not the primary buffer plays; playing it only
// shows in its status.
HRESULT PrimarySoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
  // A non-looping play is refused.
  if (reserved != 0 || priority != 0 || (flags & D_DSBPLAY_LOOPING) == 0) return D_DSERR_INVALIDPARAM;
  playing_ = true;
  return D_DS_OK;
}

HRESULT PrimarySoundBuffer::SetCurrentPosition(DWORD) { return D_DSERR_INVALIDCALL; }

HRESULT PrimarySoundBuffer::SetFormat(LPCWAVEFORMATEX format) {
  // The check compares the level numerically, so any level at or above D_DSSCL_PRIORITY passes.
  if (device_->cooperative_level < D_DSSCL_PRIORITY) return D_DSERR_PRIOLEVELNEEDED;
  VoiceFormat mixing{};
  const HRESULT checked = CheckPlayableFormat(format, &mixing);
  if (FAILED(checked)) return checked;
  device_->SetFormat(mixing);
  return D_DS_OK;
}

// The primary buffer offers no volume, pan or frequency control.
HRESULT PrimarySoundBuffer::SetVolume(LONG) { return D_DSERR_CONTROLUNAVAIL; }
HRESULT PrimarySoundBuffer::SetPan(LONG) { return D_DSERR_CONTROLUNAVAIL; }
HRESULT PrimarySoundBuffer::SetFrequency(DWORD) { return D_DSERR_CONTROLUNAVAIL; }

HRESULT PrimarySoundBuffer::Stop() {
  playing_ = false;
  return D_DS_OK;
}

HRESULT PrimarySoundBuffer::Unlock(LPVOID, DWORD, LPVOID, DWORD) { return D_DSERR_INVALIDCALL; }

}  // namespace wqplat
