// Secondary buffers: locks, play state, position and gains.
#include "dsound/secondary_sound_buffer.h"

namespace wqplat {
namespace {

// The write cursor runs this far ahead of a playing buffer's play cursor.
constexpr DWORD kWriteLeadMs = 10;

}  // namespace

SecondarySoundBuffer::SecondarySoundBuffer(std::shared_ptr<SoundDevice> device, SampleBytes samples, VoiceFormat format,
                                           DWORD flags)
    : device_(std::move(device)), flags_(flags), voice_(std::move(samples), format) {
  // The voice joins the mixer under the device lock, so a mix in progress never sees voices_
  // change.
  const auto guard = device_->Access();
  device_->AddVoice(&voice_);
}

// The voice leaves the mixer before the voice_ member is destroyed, so no later mix reads it.
SecondarySoundBuffer::~SecondarySoundBuffer() {
  const auto guard = device_->Access();
  device_->RemoveVoice(&voice_);
}

SecondarySoundBuffer* SecondarySoundBuffer::Duplicate() {
  // The duplicate shares this buffer's sample store. It is built before the lock is taken because
  // its constructor takes Access itself, and std::mutex cannot be locked twice.
  auto* duplicate = new SecondarySoundBuffer(device_, voice_.samples, voice_.format, flags_);
  const auto guard = device_->Access();
  duplicate->voice_.frequency = voice_.frequency;
  duplicate->voice_.SetGains(voice_.volume, voice_.pan);
  return duplicate;
}

DWORD SecondarySoundBuffer::WriteLead() const {
  // The lead is kWriteLeadMs of frames, capped below the whole buffer. For example, at 22050 Hz,
  // 22050*10/1000 = 220 frames, which with 16-bit stereo (block align 4) is 880 bytes.
  const DWORD frames = std::min(voice_.frequency * kWriteLeadMs / 1000, voice_.frames - 1);
  return frames * voice_.format.BlockAlign();
}

HRESULT SecondarySoundBuffer::GetCurrentPosition(LPDWORD play_cursor, LPDWORD write_cursor) {
  if (play_cursor == nullptr && write_cursor == nullptr) return D_DSERR_INVALIDPARAM;
  const auto guard = device_->Access();
  // The cursor is fixed-point; the shift keeps the whole frame.
  const auto frame = static_cast<DWORD>(device_->HeardCursor(voice_) >> kCursorFractionBits);
  const DWORD play = frame * voice_.format.BlockAlign();
  const DWORD whole_frames_bytes = voice_.frames * voice_.format.BlockAlign();
  if (play_cursor != nullptr) *play_cursor = play;
  // For example, a 1000-frame buffer with block align 4 is 4000 bytes; play 3600 plus a lead of
  // 880 wraps to 480. A stopped buffer's write cursor equals its play cursor.
  if (write_cursor != nullptr) *write_cursor = voice_.playing ? (play + WriteLead()) % whole_frames_bytes : play;
  return D_DS_OK;
}

HRESULT SecondarySoundBuffer::GetStatus(LPDWORD status) {
  if (status == nullptr) return D_DSERR_INVALIDPARAM;
  const auto guard = device_->Access();
  *status = voice_.playing ? D_DSBSTATUS_PLAYING | (voice_.looping ? D_DSBSTATUS_LOOPING : 0) : 0;
  return D_DS_OK;
}

HRESULT SecondarySoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* region1, LPDWORD bytes1, LPVOID* region2,
                                   LPDWORD bytes2, DWORD flags) {
  if (region1 == nullptr || bytes1 == nullptr) return D_DSERR_INVALIDPARAM;
  if (flags & D_DSBLOCK_FROMWRITECURSOR) {
    DWORD play = 0;
    // This overwrites offset with the write cursor. The call takes the device lock itself, so Lock
    // does not hold it here.
    GetCurrentPosition(&play, &offset);
  }
  if (flags & D_DSBLOCK_ENTIREBUFFER) bytes = Bytes();
  if (offset >= Bytes() || bytes == 0 || bytes > Bytes()) return D_DSERR_INVALIDPARAM;
  // For example, with 4000 bytes, offset 3000 and 1500 bytes requested, the first part is 1000
  // bytes at 3000 and the second is 500 bytes at the start.
  const DWORD first = std::min(bytes, Bytes() - offset);
  const DWORD second = bytes - first;
  // A range that wraps needs somewhere to put its second part.
  if (second != 0 && (region2 == nullptr || bytes2 == nullptr)) return D_DSERR_INVALIDPARAM;
  *region1 = voice_.samples->data() + offset;
  *bytes1 = first;
  if (region2 != nullptr) *region2 = second != 0 ? voice_.samples->data() : nullptr;
  if (bytes2 != nullptr) *bytes2 = second;
  return D_DS_OK;
}

HRESULT SecondarySoundBuffer::Unlock(LPVOID region1, DWORD bytes1, LPVOID region2, DWORD bytes2) {
  // Lock hands out pointers into the samples themselves, so Unlock copies nothing and only checks
  // that each region lies inside them.
  BYTE* const begin = voice_.samples->data();
  const auto inside = [&](LPVOID region, DWORD bytes) {
    const auto* at = static_cast<const BYTE*>(region);
    // Checking bytes <= Bytes() first keeps Bytes() - bytes from wrapping.
    return at >= begin && bytes <= Bytes() && at - begin <= static_cast<std::ptrdiff_t>(Bytes() - bytes);
  };
  if (region1 == nullptr || !inside(region1, bytes1)) return D_DSERR_INVALIDPARAM;
  if (region2 != nullptr && !inside(region2, bytes2)) return D_DSERR_INVALIDPARAM;
  return D_DS_OK;
}

HRESULT SecondarySoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
  if (reserved != 0 || priority != 0) return D_DSERR_INVALIDPARAM;
  const auto guard = device_->Access();
  voice_.looping = (flags & D_DSBPLAY_LOOPING) != 0;
  // A buffer already playing keeps its cursor, and only its looping changes. A stopped one resumes
  // from its cursor, with frames_in_flight zeroed so HeardCursor subtracts no earlier mix.
  if (!voice_.playing) {
    voice_.playing = true;
    voice_.frames_in_flight = 0;
  }
  return D_DS_OK;
}

HRESULT SecondarySoundBuffer::Stop() {
  const auto guard = device_->Access();
  // Storing the heard cursor makes a later Play resume from what was heard, not from where the
  // mixer had reached.
  voice_.cursor = device_->HeardCursor(voice_);  // stops where the listener is
  voice_.playing = false;
  return D_DS_OK;
}

HRESULT SecondarySoundBuffer::SetCurrentPosition(DWORD position) {
  if (position >= Bytes()) return D_DSERR_INVALIDPARAM;
  const auto guard = device_->Access();
  // The position rounds down to a frame. The cap keeps a size that is not a whole number of frames
  // from landing one frame past the end, and zeroing frames_in_flight keeps HeardCursor from
  // moving the new cursor back.
  const DWORD frame = std::min(position / voice_.format.BlockAlign(), voice_.frames - 1);
  voice_.cursor = std::uint64_t{frame} << kCursorFractionBits;
  voice_.frames_in_flight = 0;
  return D_DS_OK;
}

HRESULT SecondarySoundBuffer::SetFormat(LPCWAVEFORMATEX) { return D_DSERR_INVALIDCALL; }

HRESULT SecondarySoundBuffer::SetVolume(LONG volume) {
  if ((flags_ & D_DSBCAPS_CTRLVOLUME) == 0) return D_DSERR_CONTROLUNAVAIL;
  if (volume < D_DSBVOLUME_MIN || volume > D_DSBVOLUME_MAX) return D_DSERR_INVALIDPARAM;
  const auto guard = device_->Access();
  voice_.SetGains(volume, voice_.pan);
  return D_DS_OK;
}

HRESULT SecondarySoundBuffer::SetPan(LONG pan) {
  if ((flags_ & D_DSBCAPS_CTRLPAN) == 0) return D_DSERR_CONTROLUNAVAIL;
  if (pan < D_DSBPAN_LEFT || pan > D_DSBPAN_RIGHT) return D_DSERR_INVALIDPARAM;
  const auto guard = device_->Access();
  voice_.SetGains(voice_.volume, pan);
  return D_DS_OK;
}

HRESULT SecondarySoundBuffer::SetFrequency(DWORD frequency) {
  if ((flags_ & D_DSBCAPS_CTRLFREQUENCY) == 0) return D_DSERR_CONTROLUNAVAIL;
  // D_DSBFREQUENCY_ORIGINAL becomes the format's rate before the range check.
  if (frequency == D_DSBFREQUENCY_ORIGINAL) frequency = voice_.format.rate;
  if (frequency < D_DSBFREQUENCY_MIN || frequency > D_DSBFREQUENCY_MAX) return D_DSERR_INVALIDPARAM;
  const auto guard = device_->Access();
  voice_.frequency = frequency;
  return D_DS_OK;
}

}  // namespace wqplat
