// The memory allocator: every buffer of the pool in one committed block of
// virtual memory, each aligned, with its prefix in front.
#include "media/filters/allocator.h"

namespace {

// The alignment must be nonzero. For example, RoundUp(1000, 512) is 1024, and 1024 stays 1024.
LONG RoundUp(LONG value, LONG alignment) {
  const LONG rest = value % alignment;
  return rest == 0 ? value : value + alignment - rest;
}

}  // namespace

D_CMemAllocator::D_CMemAllocator(const char* name, IUnknown* outer, HRESULT* result)
    : D_CBaseAllocator(name, outer, result, TRUE, TRUE) {}

D_CMemAllocator::~D_CMemAllocator() {
  Decommit();
  ReallyFree();
}

HRESULT D_CMemAllocator::SetProperties(D_ALLOCATOR_PROPERTIES* request, D_ALLOCATOR_PROPERTIES* actual) {
  if (actual == nullptr || request == nullptr) return E_POINTER;
  D_CAutoLock lock(&lock_);
  *actual = D_ALLOCATOR_PROPERTIES{};
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  // A zero alignment is refused here, which also keeps RoundUp from dividing by zero.
  if (request->cbAlign == 0 || ((static_cast<DWORD>(request->cbAlign) - 1) & system.dwAllocationGranularity) != 0)
    return D_VFW_E_BADALIGN;
  // The properties stay fixed while the pool is committed or any of its buffers are still out.
  if (committed_) return D_VFW_E_ALREADY_COMMITTED;
  if (freeCount_ < allocated_) return D_VFW_E_BUFFERS_OUTSTANDING;
  // The buffer size is chosen so that prefix plus buffer fills a multiple of the alignment.
  // cbBuffer 1000, prefix 16 and align 512 give 1024 - 16 = 1008.
  size_ = RoundUp(request->cbBuffer + request->cbPrefix, request->cbAlign) - request->cbPrefix;
  count_ = request->cBuffers;
  alignment_ = request->cbAlign;
  prefix_ = request->cbPrefix;
  actual->cbBuffer = size_;
  actual->cBuffers = count_;
  actual->cbAlign = alignment_;
  actual->cbPrefix = prefix_;
  // changed_ makes the next Alloc build the pool anew.
  changed_ = TRUE;
  return S_OK;
}

LONG D_CMemAllocator::AlignedBufferSize() const {
  const LONG size = size_ + prefix_;
  return alignment_ > 1 ? RoundUp(size, alignment_) : size;
}

void D_CMemAllocator::ReallyFree() {
  while (D_CMediaSample* sample = PopFree()) delete sample;
  allocated_ = 0;
  if (block_ != nullptr) {
    VirtualFree(block_, 0, MEM_RELEASE);
    block_ = nullptr;
  }
}

HRESULT D_CMemAllocator::MakeSamples(LONG alignedSize) {
  while (allocated_ < count_) {
    HRESULT result = S_OK;
    auto* sample = new D_CMediaSample("Default memory media sample", this, &result,
                                      block_ + static_cast<std::size_t>(allocated_) * alignedSize + prefix_, size_);
    if (sample == nullptr) return E_OUTOFMEMORY;
    PushFree(sample);
    ++allocated_;
  }
  return S_OK;
}

HRESULT D_CMemAllocator::Alloc() {
  D_CAutoLock lock(&lock_);
  const HRESULT checked = D_CBaseAllocator::Alloc();
  if (FAILED(checked)) return checked;
  // S_FALSE from the base Alloc means the current pool still fits, so nothing is rebuilt.
  if (checked == S_FALSE) return S_OK;
  // The old block and its samples go before the new block is reserved.
  if (block_ != nullptr) ReallyFree();
  const LONG alignedSize = AlignedBufferSize();
  block_ = static_cast<BYTE*>(VirtualAlloc(nullptr, static_cast<SIZE_T>(count_) * static_cast<SIZE_T>(alignedSize),
                                           MEM_COMMIT, PAGE_READWRITE));
  if (block_ == nullptr) return E_OUTOFMEMORY;
  const HRESULT result = MakeSamples(alignedSize);
  if (FAILED(result)) return result;
  // changed_ is cleared only after the whole pool is built, so a failed build leaves it set.
  changed_ = FALSE;
  return S_OK;
}
