// The PCM storage shared by a secondary buffer and its duplicates.
#include "dsound/sample_store.h"

#include <atomic>

#include "platform/control/sound.h"

namespace wqplat {
namespace {

// Bytes of every store the layer allocated itself, for the memory checks.
std::atomic<std::uint64_t> own_sample_bytes{0};

}  // namespace

SampleStore::SampleStore(DWORD bytes, BYTE fill) : own_(bytes, fill), data_(own_.data()), size_(bytes) {
  own_sample_bytes += size_;
}

SampleStore::SampleStore(LPVOID block, DWORD bytes) : data_(static_cast<BYTE*>(block)), size_(bytes), borrowed_(true) {}

SampleStore::~SampleStore() {
  if (!borrowed_) {
    own_sample_bytes -= size_;
  } else if (release_ != nullptr) {
    release_(data_);
  }
}

}  // namespace wqplat

std::uint64_t WqControlSoundSampleBytes() { return wqplat::own_sample_bytes; }
