// Enumerators over a snapshot taken when they are made: the pins of a
// filter, the filters of a graph, the media types a pin proposes.
#pragma once

#include <vector>

#include "ole32/com_object.h"
#include "platform/dshow.h"
#include "quartz/media_type_copy.h"

namespace wqplat {

// What a Skip past the last item does: a pin enumerator stays where it is,
// the others move to the end.
enum class SkipPastTheEnd { kMovesToTheEnd, kStays };

// Interface: the enumerator interface; Item: what Next hands out (a
// referenced COM pointer, or a task-memory media type).
template <class Interface, class Item, const IID& kIid, SkipPastTheEnd kSkipPastTheEnd = SkipPastTheEnd::kMovesToTheEnd>
class SnapshotEnumerator final : public ComObject<Interface, kIid> {
 public:
  // Takes over `items` (each already holding what a copy holds).
  explicit SnapshotEnumerator(std::vector<Item> items) : items_(std::move(items)) {}

  HRESULT Next(ULONG count, Item* out, ULONG* fetched) override {
    if (out == nullptr) return E_POINTER;
    if (fetched == nullptr && count > 1) return E_INVALIDARG;
    ULONG taken = 0;
    while (taken < count && position_ < items_.size()) {
      out[taken] = Copy(items_[position_]);
      if (out[taken] == nullptr) break;
      ++taken;
      ++position_;
    }
    if (fetched) *fetched = taken;
    return taken == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    if (items_.size() - position_ < count) {
      if constexpr (kSkipPastTheEnd == SkipPastTheEnd::kMovesToTheEnd) position_ = items_.size();
      return S_FALSE;
    }
    position_ += count;
    return S_OK;
  }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT Clone(Interface** copy) override {
    if (copy == nullptr) return E_POINTER;
    std::vector<Item> items;
    for (Item item : items_) items.push_back(Copy(item));
    auto* clone = new SnapshotEnumerator(std::move(items));
    clone->position_ = position_;
    *copy = clone;
    return S_OK;
  }

 private:
  ~SnapshotEnumerator() override {
    for (Item item : items_) Free(item);
  }

  static Item Copy(Item item) {
    if constexpr (std::is_same_v<Item, D_AM_MEDIA_TYPE*>) {
      return CreateMediaTypeCopy(*item);
    } else {
      item->AddRef();
      return item;
    }
  }
  static void Free(Item item) {
    if constexpr (std::is_same_v<Item, D_AM_MEDIA_TYPE*>) {
      DeleteMediaTypeCopy(item);
    } else {
      item->Release();
    }
  }

  std::vector<Item> items_;
  size_t position_ = 0;
};

using PinEnumerator = SnapshotEnumerator<D_IEnumPins, D_IPin*, D_IID_IEnumPins, SkipPastTheEnd::kStays>;
using FilterEnumerator = SnapshotEnumerator<D_IEnumFilters, D_IBaseFilter*, D_IID_IEnumFilters>;
using MediaTypeEnumerator = SnapshotEnumerator<D_IEnumMediaTypes, D_AM_MEDIA_TYPE*, D_IID_IEnumMediaTypes>;

}  // namespace wqplat
