// Media samples of the system memory allocator.
#include "quartz/media_sample.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "quartz/media_type_copy.h"

namespace wqplat {
namespace {

// SetProperties refuses records with bits outside this mask, and the media-time bit always comes
// from the sample's own state.
constexpr DWORD kSettableFlags = 0x1DF;  // every flag but media time valid

// Whether the first `used` bytes of the record hold the whole field.
#define WQ_COVERS(used, field) \
  ((used) >= offsetof(D_AM_SAMPLE2_PROPERTIES, field) + sizeof(D_AM_SAMPLE2_PROPERTIES::field))

}  // namespace

// Frees the type copy the sample still owns.
MediaSample::~MediaSample() { DeleteMediaTypeCopy(media_type_); }

void MediaSample::LastRelease() {
  // Back to the pool clean: the next user sees no old type, flags or stream.
  SetMediaType(nullptr);
  flags_ = 0;
  type_flags_ = 0;
  stream_id_ = 0;
  // Comes after the reset, so a sample handed out again starts clean. Its times are not cleared,
  // but with the flags at zero GetTime reports them as unset.
  allocator_->ReleaseBuffer(this);
}

HRESULT MediaSample::GetPointer(BYTE** buffer) {
  if (buffer == nullptr) return E_POINTER;
  *buffer = buffer_;
  return S_OK;
}

HRESULT MediaSample::GetTime(D_REFERENCE_TIME* start, D_REFERENCE_TIME* stop) {
  if (start == nullptr || stop == nullptr) return E_POINTER;
  // With a stop time, both times are returned. With only a start, the stop is the start plus one
  // and the result is VFW_S_NO_STOP_TIME, e.g. start 1000 gives stop 1001.
  if (flags_ & D_AM_SAMPLE_STOPVALID) {
    *start = start_;
    *stop = stop_;
    return S_OK;
  }
  if (!(flags_ & D_AM_SAMPLE_TIMEVALID)) return D_VFW_E_SAMPLE_TIME_NOT_SET;
  *start = start_;
  *stop = start_ + 1;
  return D_VFW_S_NO_STOP_TIME;
}

HRESULT MediaSample::SetTime(D_REFERENCE_TIME* start, D_REFERENCE_TIME* stop) {
  // Clears both validity bits first, so a null start clears the times and a start without a stop
  // leaves the stop marked invalid.
  flags_ &= ~(D_AM_SAMPLE_TIMEVALID | D_AM_SAMPLE_STOPVALID);
  if (start == nullptr) return S_OK;
  start_ = *start;
  flags_ |= D_AM_SAMPLE_TIMEVALID;
  if (stop != nullptr) {
    stop_ = *stop;
    flags_ |= D_AM_SAMPLE_STOPVALID;
  }
  return S_OK;
}

HRESULT MediaSample::SetFlag(DWORD flag, BOOL set) {
  flags_ = set ? (flags_ | flag) : (flags_ & ~flag);
  return S_OK;
}

HRESULT MediaSample::SetActualDataLength(LONG length) {
  // Accepts any length from 0 to size_, both ends included.
  if (length < 0 || length > size_) return D_VFW_E_BUFFER_OVERFLOW;
  actual_ = length;
  return S_OK;
}

HRESULT MediaSample::GetMediaType(D_AM_MEDIA_TYPE** type) {
  if (type == nullptr) return E_POINTER;
  *type = nullptr;
  // Returns a type only while the type-changed flag is set; the caller receives its own
  // task-memory copy.
  if (!(flags_ & D_AM_SAMPLE_TYPECHANGED)) return S_FALSE;
  *type = CreateMediaTypeCopy(*media_type_);
  return *type ? S_OK : E_OUTOFMEMORY;
}

HRESULT MediaSample::SetMediaType(D_AM_MEDIA_TYPE* type) {
  // Frees the old copy before making the new one, so if the copy fails the sample holds no type
  // and the flag stays clear.
  DeleteMediaTypeCopy(media_type_);
  media_type_ = nullptr;
  flags_ &= ~D_AM_SAMPLE_TYPECHANGED;
  if (type == nullptr) return S_OK;
  media_type_ = CreateMediaTypeCopy(*type);
  if (media_type_ == nullptr) return E_OUTOFMEMORY;
  flags_ |= D_AM_SAMPLE_TYPECHANGED;
  return S_OK;
}

HRESULT MediaSample::GetMediaTime(LONGLONG* start, LONGLONG* end) {
  if (start == nullptr || end == nullptr) return E_POINTER;
  if (!(flags_ & D_AM_SAMPLE_MEDIATIMEVALID)) return D_VFW_E_MEDIA_TIME_NOT_SET;
  *start = media_start_;
  *end = media_start_ + media_length_;
  return S_OK;
}

HRESULT MediaSample::SetMediaTime(LONGLONG* start, LONGLONG* end) {
  if (start == nullptr) {
    flags_ &= ~D_AM_SAMPLE_MEDIATIMEVALID;
    return S_OK;
  }
  if (end == nullptr) return E_POINTER;
  media_start_ = *start;
  media_length_ = static_cast<LONG>(*end - *start);
  flags_ |= D_AM_SAMPLE_MEDIATIMEVALID;
  return S_OK;
}

HRESULT MediaSample::GetProperties(DWORD size, BYTE* properties) {
  // A size of zero succeeds and writes nothing, even when `properties` is null.
  if (size == 0) return S_OK;
  if (properties == nullptr) return E_POINTER;
  // Writes only the first `used` bytes, at most one whole record, and reports that count in
  // cbData.
  const DWORD used = std::min<DWORD>(size, sizeof(D_AM_SAMPLE2_PROPERTIES));
  D_AM_SAMPLE2_PROPERTIES record{};
  record.cbData = used;
  record.dwTypeSpecificFlags = type_flags_;
  // Hides the media-time bit, because the record carries no media times.
  record.dwSampleFlags = flags_ & ~D_AM_SAMPLE_MEDIATIMEVALID;
  record.lActual = actual_;
  record.tStart = start_;
  record.tStop = stop_;
  record.dwStreamId = stream_id_;
  // Points at the sample's own copy, which the sample keeps owning.
  record.pMediaType = media_type_;
  record.pbBuffer = buffer_;
  record.cbBuffer = size_;
  std::memcpy(properties, &record, used);
  return S_OK;
}

// Checks only fields lying wholly within the first `used` bytes, the same fields SetProperties
// will apply.
HRESULT MediaSample::CheckProperties(const D_AM_SAMPLE2_PROPERTIES& record, DWORD used) const {
  if (WQ_COVERS(used, dwSampleFlags)) {
    if (record.dwSampleFlags & ~kSettableFlags) return E_INVALIDARG;
    const bool time_newly_valid = (record.dwSampleFlags & D_AM_SAMPLE_TIMEVALID) && !(flags_ & D_AM_SAMPLE_TIMEVALID);
    // Marking the times valid when they were not needs a record that reaches tStop, so the new
    // start and stop arrive with the flag.
    if (time_newly_valid && !WQ_COVERS(used, tStop)) return E_INVALIDARG;
  }
  // The buffer and its size cannot be changed: each may be left zero or must match the sample's
  // own.
  if (WQ_COVERS(used, pbBuffer) && record.pbBuffer != nullptr && record.pbBuffer != buffer_) {
    return E_INVALIDARG;
  }
  if (WQ_COVERS(used, cbBuffer) && record.cbBuffer != 0 && record.cbBuffer != size_) return E_INVALIDARG;
  if (WQ_COVERS(used, lActual) && (record.lActual < 0 || record.lActual > size_)) return E_INVALIDARG;
  // A covered type-changed flag needs a type to copy.
  if (WQ_COVERS(used, pMediaType) && (record.dwSampleFlags & D_AM_SAMPLE_TYPECHANGED) && record.pMediaType == nullptr) {
    return E_POINTER;
  }
  return S_OK;
}

HRESULT MediaSample::SetProperties(DWORD size, const BYTE* properties) {
  // A record too short to hold even cbData is ignored with S_OK.
  if (size < sizeof(DWORD)) return S_OK;
  if (properties == nullptr) return E_POINTER;
  D_AM_SAMPLE2_PROPERTIES record{};
  std::memcpy(&record, properties, std::min<DWORD>(size, sizeof(record)));
  // Applies no more bytes than both the caller gave and the record claims, e.g. size 48 with
  // cbData 16 applies only the first 16 bytes.
  const DWORD used = std::min(record.cbData, size);
  if (record.cbData > sizeof(record) || used > sizeof(record)) return E_INVALIDARG;
  if (HRESULT checked = CheckProperties(record, used); FAILED(checked)) return checked;

  // Copies the new type before any field changes, so an allocation failure leaves the sample as it
  // was.
  D_AM_MEDIA_TYPE* new_type = nullptr;
  const bool replaces_type = WQ_COVERS(used, pMediaType) && (record.dwSampleFlags & D_AM_SAMPLE_TYPECHANGED);
  if (replaces_type) {
    new_type = CreateMediaTypeCopy(*record.pMediaType);
    if (new_type == nullptr) return E_OUTOFMEMORY;
  }
  if (WQ_COVERS(used, dwStreamId)) stream_id_ = record.dwStreamId;
  if (WQ_COVERS(used, dwSampleFlags)) {
    // Takes the settable bits from the record but keeps the sample's own media-time bit.
    flags_ = (record.dwSampleFlags & kSettableFlags) | (flags_ & D_AM_SAMPLE_MEDIATIMEVALID);
  }
  if (WQ_COVERS(used, dwTypeSpecificFlags)) type_flags_ = record.dwTypeSpecificFlags;
  if (WQ_COVERS(used, lActual)) actual_ = record.lActual;
  if (WQ_COVERS(used, tStop)) stop_ = record.tStop;
  if (WQ_COVERS(used, tStart)) start_ = record.tStart;
  if (replaces_type) {
    DeleteMediaTypeCopy(media_type_);
    media_type_ = new_type;
  }
  // The type-changed flag follows whether a type is held. Clearing the flag in the record does not
  // drop a type already held, and the flag is set again while a copy remains.
  flags_ = media_type_ ? (flags_ | D_AM_SAMPLE_TYPECHANGED) : (flags_ & ~D_AM_SAMPLE_TYPECHANGED);
  return S_OK;
}

#undef WQ_COVERS

}  // namespace wqplat
