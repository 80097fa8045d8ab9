// A zero-filled block of bytes. A large one is taken straight from the
// system's pages: a page nobody has written costs no memory, and a released
// block goes back to the system at once instead of staying in the heap
// between other blocks. Small ones come from the heap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wqplat {

class PageBlock {
 public:
  PageBlock() = default;
  explicit PageBlock(std::size_t size) { Allocate(size); }
  ~PageBlock() { Release(); }
  PageBlock(const PageBlock&) = delete;
  PageBlock& operator=(const PageBlock&) = delete;

  // Replaces what the block held by `size` zero bytes.
  void Allocate(std::size_t size);
  void Release();
  std::uint8_t* data() const { return data_; }
  bool empty() const { return data_ == nullptr; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace wqplat
