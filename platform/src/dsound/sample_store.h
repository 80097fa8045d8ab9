// The PCM of a secondary buffer and its duplicates: bytes the layer
// allocates itself, or a block the caller hands over so that its samples
// are not copied in a second time.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/dsound.h"

namespace wqplat {

class SampleStore {
 public:
  // `bytes` bytes of `fill`, owned by the layer.
  SampleStore(DWORD bytes, BYTE fill);
  // The caller's `block` of `bytes` bytes, still the caller's: the store
  // gives nothing back until TakeOwnership.
  SampleStore(LPVOID block, DWORD bytes);
  ~SampleStore();
  SampleStore(const SampleStore&) = delete;
  SampleStore& operator=(const SampleStore&) = delete;

  // From now on `release(block)` runs when the store goes. Called once the
  // buffer over the block stands, so that a failure before it leaves the
  // block with the caller.
  void TakeOwnership(D_LPDSRELEASESAMPLES release) noexcept { release_ = release; }

  BYTE* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  std::vector<BYTE> own_;
  BYTE* data_;
  std::size_t size_;
  bool borrowed_ = false;
  D_LPDSRELEASESAMPLES release_ = nullptr;
};

}  // namespace wqplat
