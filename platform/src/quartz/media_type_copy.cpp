// Copying and freeing media types in task memory.
#include "quartz/media_type_copy.h"

#include <cstring>

namespace wqplat {

// Makes a deep copy: the format block gets its own task-memory copy and pUnk gets a reference of
// its own. On failure the target holds no format and no pUnk, so freeing its contents touches
// nothing of the source's.
bool CopyMediaType(D_AM_MEDIA_TYPE& target, const D_AM_MEDIA_TYPE& source) {
  target = source;
  // Clears pbFormat after the plain copy, so the target never shares the source's block, even when
  // cbFormat is zero.
  target.pbFormat = nullptr;
  if (source.cbFormat != 0) {
    target.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source.cbFormat));
    if (target.pbFormat == nullptr) {
      target.cbFormat = 0;
      target.pUnk = nullptr;
      return false;
    }
    std::memcpy(target.pbFormat, source.pbFormat, source.cbFormat);
  }
  if (target.pUnk) target.pUnk->AddRef();
  return true;
}

// Leaves the struct empty, so calling it a second time frees nothing.
void FreeMediaTypeContents(D_AM_MEDIA_TYPE& type) {
  CoTaskMemFree(type.pbFormat);
  type.pbFormat = nullptr;
  type.cbFormat = 0;
  if (type.pUnk) type.pUnk->Release();
  type.pUnk = nullptr;
}

// Both the struct and its contents live in task memory. Any allocation failure returns null and
// leaves nothing allocated.
D_AM_MEDIA_TYPE* CreateMediaTypeCopy(const D_AM_MEDIA_TYPE& source) {
  auto* copy = static_cast<D_AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(D_AM_MEDIA_TYPE)));
  if (copy == nullptr) return nullptr;
  if (!CopyMediaType(*copy, source)) {
    CoTaskMemFree(copy);
    return nullptr;
  }
  return copy;
}

void DeleteMediaTypeCopy(D_AM_MEDIA_TYPE* type) {
  // Accepts null.
  if (type == nullptr) return;
  FreeMediaTypeContents(*type);
  CoTaskMemFree(type);
}

}  // namespace wqplat
