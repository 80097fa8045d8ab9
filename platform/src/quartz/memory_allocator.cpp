// The system memory allocator's pool of samples.
#include "quartz/memory_allocator.h"

#include <condition_variable>
#include <mutex>
#include <vector>

#include "ole32/com_class_table.h"
#include "ole32/com_object.h"
#include "platform/kernel32_system.h"
#include "quartz/media_sample.h"

namespace wqplat {
namespace {

// Lends a fixed set of samples carved from one VirtualAlloc block. Each sample returns itself
// through ReleaseBuffer, which wakes any GetBuffer caller waiting on sample_returned_.
class MemoryAllocator final
    : public ComObject<D_IMemAllocatorCallbackTemp, D_IID_IMemAllocator, D_IID_IMemAllocatorCallbackTemp> {
 public:
  ~MemoryAllocator() override;

  HRESULT SetProperties(D_ALLOCATOR_PROPERTIES* request, D_ALLOCATOR_PROPERTIES* actual) override;
  HRESULT GetProperties(D_ALLOCATOR_PROPERTIES* properties) override;
  HRESULT Commit() override;
  HRESULT Decommit() override;
  HRESULT GetBuffer(D_IMediaSample** sample, D_REFERENCE_TIME*, D_REFERENCE_TIME*, DWORD flags) override;
  HRESULT ReleaseBuffer(D_IMediaSample* sample) override;
  HRESULT SetNotify(D_IMemAllocatorNotifyCallbackTemp* notify) override;
  HRESULT GetFreeCount(LONG* free) override;

 private:
  // With the lock held.
  HRESULT Alloc();
  void DiscardBlock();
  // The counts are equal only when no sample is lent, including before anything is allocated.
  bool AllSamplesFree() const { return free_count_ == static_cast<LONG>(samples_.size()); }

  std::mutex lock_;
  std::condition_variable sample_returned_;
  D_ALLOCATOR_PROPERTIES properties_{};
  // Set by SetProperties so the next Alloc rebuilds the block with the new sizes.
  bool changed_ = false;
  bool committed_ = false;
  // Set when Decommit finds samples still lent. The reference held while committed is then dropped
  // when the last sample returns.
  bool decommitting_ = false;
  MediaSample* free_ = nullptr;
  LONG free_count_ = 0;
  std::vector<MediaSample*> samples_;
  BYTE* block_ = nullptr;
  D_IMemAllocatorNotifyCallbackTemp* notify_ = nullptr;
};

MemoryAllocator::~MemoryAllocator() {
  // Decommits first, then frees the samples and the block under the lock.
  Decommit();
  std::lock_guard guard(lock_);
  DiscardBlock();
  if (notify_) notify_->Release();
}

HRESULT MemoryAllocator::SetProperties(D_ALLOCATOR_PROPERTIES* request, D_ALLOCATOR_PROPERTIES* actual) {
  if (request == nullptr || actual == nullptr) return E_POINTER;
  std::lock_guard guard(lock_);
  *actual = D_ALLOCATOR_PROPERTIES{};
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const LONG align = request->cbAlign;
  // The alignment must be positive, and alignment minus one must share no bit with the system's
  // allocation granularity.
  if (align <= 0 || ((align - 1) & static_cast<LONG>(system.dwAllocationGranularity)) != 0) {
    return D_VFW_E_BADALIGN;
  }
  if (committed_) return D_VFW_E_ALREADY_COMMITTED;
  // Sizes cannot change while any sample is lent.
  if (!AllSamplesFree()) return D_VFW_E_BUFFERS_OUTSTANDING;
  const LONGLONG padded = static_cast<LONGLONG>(request->cbBuffer) + request->cbPrefix;
  // Rounds the buffer plus its prefix up to the alignment; the extra bytes go to cbBuffer. E.g.
  // cbBuffer 100, prefix 8 and align 16 give 108, then 112, and cbBuffer is reported as 104.
  const LONGLONG rounded = (padded + align - 1) / align * align;
  properties_ = *request;
  properties_.cbBuffer = static_cast<LONG>(rounded - request->cbPrefix);
  *actual = properties_;
  changed_ = true;
  return S_OK;
}

HRESULT MemoryAllocator::GetProperties(D_ALLOCATOR_PROPERTIES* properties) {
  if (properties == nullptr) return E_POINTER;
  std::lock_guard guard(lock_);
  *properties = properties_;
  return S_OK;
}

void MemoryAllocator::DiscardBlock() {
  // Deletes every sample and releases the whole block. The samples' buffers lie inside the block,
  // so none may still be lent.
  for (MediaSample* sample : samples_) delete sample;
  samples_.clear();
  free_ = nullptr;
  free_count_ = 0;
  if (block_) VirtualFree(block_, 0, MEM_RELEASE);
  block_ = nullptr;
}

HRESULT MemoryAllocator::Alloc() {
  if (properties_.cBuffers < 1 || properties_.cbBuffer < 1 || properties_.cbAlign < 1) {
    return D_VFW_E_SIZENOTSET;
  }
  // With unchanged properties, the existing block and samples are reused across a decommit and a
  // new commit.
  if (!changed_ && block_ != nullptr) return S_OK;
  DiscardBlock();
  LONGLONG stride = static_cast<LONGLONG>(properties_.cbBuffer) + properties_.cbPrefix;
  // Uses the same rounding as SetProperties: with the example above the stride is 112, and 4
  // buffers take 448 bytes. Each buffer begins cbPrefix bytes into its stride.
  stride = (stride + properties_.cbAlign - 1) / properties_.cbAlign * properties_.cbAlign;
  const LONGLONG bytes = stride * properties_.cBuffers;
  block_ = static_cast<BYTE*>(VirtualAlloc(nullptr, static_cast<SIZE_T>(bytes), MEM_COMMIT, PAGE_READWRITE));
  if (block_ == nullptr) return E_OUTOFMEMORY;
  for (LONG k = 0; k < properties_.cBuffers; ++k) {
    // Each sample starts with no reference and is pushed onto the front of the free list.
    auto* sample = new MediaSample(this, block_ + k * stride + properties_.cbPrefix, properties_.cbBuffer);
    samples_.push_back(sample);
    sample->next = free_;
    free_ = sample;
    ++free_count_;
  }
  changed_ = false;
  return S_OK;
}

HRESULT MemoryAllocator::Commit() {
  std::lock_guard guard(lock_);
  if (committed_) return S_OK;
  // A commit that arrives during a pending decommit cancels it.
  if (decommitting_) {
    // Cancelled: the reference taken by the earlier commit stays.
    decommitting_ = false;
    committed_ = true;
    return S_OK;
  }
  if (HRESULT result = Alloc(); FAILED(result)) return result;
  committed_ = true;
  AddRef();  // held while committed, so lent samples keep the pool alive
  return S_OK;
}

HRESULT MemoryAllocator::Decommit() {
  bool release_self = false;
  {
    std::lock_guard guard(lock_);
    // Returns at once when already decommitted. A repeated call during a pending decommit changes
    // nothing.
    if (!committed_ && !decommitting_) return S_OK;
    if (committed_) {
      committed_ = false;
      // With no sample lent, the committed reference is dropped now; otherwise ReleaseBuffer drops
      // it when the last sample returns.
      if (AllSamplesFree()) {
        decommitting_ = false;
        release_self = true;
      } else {
        decommitting_ = true;
      }
    }
  }
  sample_returned_.notify_all();  // waiting callers see the decommit
  // Releases outside the lock, since this can destroy the allocator together with its mutex.
  if (release_self) Release();
  return S_OK;
}

HRESULT MemoryAllocator::GetBuffer(D_IMediaSample** sample, D_REFERENCE_TIME*, D_REFERENCE_TIME*, DWORD flags) {
  if (sample == nullptr) return E_POINTER;
  *sample = nullptr;
  std::unique_lock guard(lock_);
  for (;;) {
    // Checked on every wake, so a decommit ends the wait with VFW_E_NOT_COMMITTED.
    if (!committed_) return D_VFW_E_NOT_COMMITTED;
    if (free_ != nullptr) break;
    // With NOWAIT, an empty pool gives VFW_E_TIMEOUT instead of blocking.
    if (flags & D_AM_GBF_NOWAIT) return D_VFW_E_TIMEOUT;
    sample_returned_.wait(guard);
  }
  MediaSample* taken = free_;
  free_ = taken->next;
  --free_count_;
  taken->next = nullptr;
  // Gives the sample one reference; its last release brings it back through LastRelease and
  // ReleaseBuffer.
  taken->TakeFirstReference();
  *sample = taken;
  return S_OK;
}

HRESULT MemoryAllocator::ReleaseBuffer(D_IMediaSample* sample) {
  if (sample == nullptr) return E_POINTER;
  bool release_self = false;
  D_IMemAllocatorNotifyCallbackTemp* notify = nullptr;
  {
    std::lock_guard guard(lock_);
    // Treats the sample as one of this pool's own.
    auto* returned = static_cast<MediaSample*>(sample);
    returned->next = free_;
    free_ = returned;
    ++free_count_;
    if (decommitting_ && AllSamplesFree()) {
      decommitting_ = false;
      release_self = true;
    }
    notify = notify_;
    // Takes a reference under the lock, so a SetNotify that replaces the callback cannot free it
    // during the call made after the lock is dropped.
    if (notify) notify->AddRef();
  }
  sample_returned_.notify_all();
  if (notify) {
    notify->NotifyRelease();
    notify->Release();
  }
  // Comes last, because it can destroy the allocator.
  if (release_self) Release();
  return S_OK;
}

HRESULT MemoryAllocator::SetNotify(D_IMemAllocatorNotifyCallbackTemp* notify) {
  std::lock_guard guard(lock_);
  if (notify) notify->AddRef();
  if (notify_) notify_->Release();
  notify_ = notify;
  return S_OK;
}

HRESULT MemoryAllocator::GetFreeCount(LONG* free) {
  if (free == nullptr) return E_POINTER;
  std::lock_guard guard(lock_);
  *free = properties_.cBuffers - static_cast<LONG>(samples_.size()) + free_count_;
  return S_OK;
}

}  // namespace

HRESULT CreateMemoryAllocator(REFIID iid, void** object) { return CreateComClassObject<MemoryAllocator>(iid, object); }

}  // namespace wqplat
