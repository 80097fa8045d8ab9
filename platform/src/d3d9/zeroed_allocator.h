// An allocator for buffers of plain values that start zeroed and are sized
// once: the block comes from calloc, which for a large block maps fresh zero
// pages, and the elements are not written again on construction. A vector
// that shrinks and grows again in place would keep old values: not for that.
#pragma once

#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace wqplat {

template <typename T>
struct ZeroedAllocator {
  static_assert(std::is_trivial_v<T>, "zero bytes must be the value-initialised value");
  using value_type = T;

  ZeroedAllocator() = default;
  template <typename U>
  explicit ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (void* block = std::calloc(count, sizeof(T))) return static_cast<T*>(block);
    throw std::bad_alloc();
  }
  void deallocate(T* block, std::size_t) noexcept { std::free(block); }

  // Value-initialisation would write the zeros calloc already gave.
  template <typename U>
  void construct(U*) noexcept {}
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

}  // namespace wqplat
