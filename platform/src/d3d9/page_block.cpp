// Zero-filled blocks: large ones mapped from the system, small ones from the heap.
#include "d3d9/page_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace wqplat {
namespace {

// Below this a block is not worth its own mapping (a page at least and a
// system call each way).
constexpr std::size_t kMappedFrom = 64 * 1024;

}  // namespace

void PageBlock::Allocate(std::size_t size) {
  Release();
  if (size == 0) return;
  void* bytes = size < kMappedFrom ? std::calloc(size, 1)
                                   : mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (bytes == nullptr || bytes == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<std::uint8_t*>(bytes);
  size_ = size;
}

void PageBlock::Release() {
  if (data_ == nullptr) return;
  if (size_ < kMappedFrom) {
    std::free(data_);
  } else {
    munmap(data_, size_);
  }
  data_ = nullptr;
  size_ = 0;
}

}  // namespace wqplat
