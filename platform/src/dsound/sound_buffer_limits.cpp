// The limits a test sets on new secondary buffers, and their check.
#include "dsound/sound_buffer_limits.h"

#include <mutex>

#include "platform/control/sound.h"

namespace wqplat {
namespace {

std::mutex limits_lock;
std::uint32_t refused_flags;
std::uint32_t max_buffer_bytes;

}  // namespace

HRESULT CheckSoundBufferLimits(const D_DSBUFFERDESC& description) {
  std::lock_guard guard(limits_lock);
  if ((description.dwFlags & refused_flags) != 0) return D_DSERR_CONTROLUNAVAIL;
  if (max_buffer_bytes != 0 && description.dwBufferBytes > max_buffer_bytes) return D_DSERR_OUTOFMEMORY;
  return D_DS_OK;
}

}  // namespace wqplat

void WqControlLimitSoundBuffers(std::uint32_t flags, std::uint32_t max_bytes) {
  std::lock_guard guard(wqplat::limits_lock);
  wqplat::refused_flags = flags;
  wqplat::max_buffer_bytes = max_bytes;
}
