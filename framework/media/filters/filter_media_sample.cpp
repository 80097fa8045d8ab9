// A media sample: one buffer of a pool with its times, flags and optional
// media type.
#include <algorithm>
#include <cstring>

#include "media/filters/allocator.h"
#include "media/filters/media_type.h"

namespace {

// These are the only sample flags SetProperties accepts; a record with any other bit set gets
// E_INVALIDARG.
constexpr DWORD kSettableSampleFlags = 0x1DF;
constexpr DWORD kPropertiesSize = sizeof(D_AM_SAMPLE2_PROPERTIES);

}  // namespace

// The actual data length starts as the whole buffer.
D_CMediaSample::D_CMediaSample(const char*, D_CBaseAllocator* allocator, HRESULT*, BYTE* buffer, LONG length)
    : buffer_(buffer), actualLength_(length), bufferSize_(length), allocator_(allocator) {}

D_CMediaSample::~D_CMediaSample() { DropMediaType(); }

void D_CMediaSample::DropMediaType() {
  DeleteMediaType(mediaType_);
  mediaType_ = nullptr;
}

HRESULT D_CMediaSample::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // All three IIDs return the same IMediaSample2 pointer, with a reference taken.
  if (iid == D_IID_IMediaSample || iid == D_IID_IMediaSample2 || iid == IID_IUnknown)
    return ReturnInterface(static_cast<D_IMediaSample2*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG D_CMediaSample::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG D_CMediaSample::Release() {
  LONG count;
  if (references_ == 1) {
    references_ = 0;
    count = 0;
  } else {
    count = InterlockedDecrement(&references_);
  }
  if (count != 0) return static_cast<ULONG>(count);
  // Back to the pool, clean for its next user.
  SetMediaType(nullptr);
  flags_ = 0;
  typeSpecificFlags_ = 0;
  streamId_ = 0;
  // The sample is not deleted at zero but handed back to its allocator. It is cleared first, so
  // the next user gets no type, flags or stream id. Stored times stay, but with the flags cleared
  // GetTime reports them as not set.
  allocator_->ReleaseBuffer(this);
  return 0;
}

HRESULT D_CMediaSample::SetFlag(DWORD flag, BOOL value) {
  if (value) {
    flags_ |= flag;
  } else {
    flags_ &= ~flag;
  }
  return S_OK;
}

HRESULT D_CMediaSample::GetPointer(BYTE** buffer) {
  if (buffer == nullptr) return E_POINTER;
  *buffer = buffer_;
  return S_OK;
}

HRESULT D_CMediaSample::GetTime(D_REFERENCE_TIME* start, D_REFERENCE_TIME* stop) {
  if (start == nullptr || stop == nullptr) return E_POINTER;
  // STOPVALID is checked first; SetTime only ever sets it together with TIMEVALID.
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

HRESULT D_CMediaSample::SetTime(D_REFERENCE_TIME* start, D_REFERENCE_TIME* stop) {
  // A null start clears both validity flags; the stored values stay but are no longer reported.
  if (start == nullptr) {
    flags_ &= ~(D_AM_SAMPLE_TIMEVALID | D_AM_SAMPLE_STOPVALID);
  } else if (stop != nullptr) {
    start_ = *start;
    stop_ = *stop;
    flags_ |= D_AM_SAMPLE_TIMEVALID | D_AM_SAMPLE_STOPVALID;
  } else {
    start_ = *start;
    flags_ |= D_AM_SAMPLE_TIMEVALID;
    flags_ &= ~D_AM_SAMPLE_STOPVALID;
  }
  return S_OK;
}

HRESULT D_CMediaSample::GetMediaTime(LONGLONG* start, LONGLONG* end) {
  if (start == nullptr || end == nullptr) return E_POINTER;
  if (!(flags_ & D_AM_SAMPLE_MEDIATIMEVALID)) return D_VFW_E_MEDIA_TIME_NOT_SET;
  *start = mediaStart_;
  *end = mediaStart_ + mediaEnd_;
  return S_OK;
}

HRESULT D_CMediaSample::SetMediaTime(LONGLONG* start, LONGLONG* end) {
  if (start == nullptr) {
    flags_ &= ~D_AM_SAMPLE_MEDIATIMEVALID;
    return S_OK;
  }
  if (end == nullptr) return E_POINTER;
  mediaStart_ = *start;
  // The end is kept as a LONG length from the start, taken from the low 32 bits of the difference.
  mediaEnd_ = static_cast<LONG>(static_cast<std::uint32_t>(*end - *start));
  flags_ |= D_AM_SAMPLE_MEDIATIMEVALID;
  return S_OK;
}

HRESULT D_CMediaSample::SetActualDataLength(LONG length) {
  // A length equal to the buffer size is accepted.
  if (length > bufferSize_) return D_VFW_E_BUFFER_OVERFLOW;
  actualLength_ = length;
  return S_OK;
}

HRESULT D_CMediaSample::GetMediaType(D_AM_MEDIA_TYPE** type) {
  if (type == nullptr) return E_POINTER;
  // With no type change flagged, this gives null and S_FALSE. Otherwise the caller owns the
  // returned copy and frees it with DeleteMediaType.
  if (!(flags_ & D_AM_SAMPLE_TYPECHANGED)) {
    *type = nullptr;
    return S_FALSE;
  }
  *type = CreateMediaTypeCopy(mediaType_);
  return *type == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT D_CMediaSample::SetMediaType(D_AM_MEDIA_TYPE* type) {
  // The old type is dropped first, so a failed copy leaves the sample with no type and the flag
  // cleared.
  DropMediaType();
  if (type == nullptr) {
    flags_ &= ~D_AM_SAMPLE_TYPECHANGED;
    return S_OK;
  }
  mediaType_ = CreateMediaTypeCopy(type);
  if (mediaType_ == nullptr) {
    flags_ &= ~D_AM_SAMPLE_TYPECHANGED;
    return E_OUTOFMEMORY;
  }
  flags_ |= D_AM_SAMPLE_TYPECHANGED;
  return S_OK;
}

HRESULT D_CMediaSample::GetProperties(DWORD size, BYTE* properties) {
  // A zero size copies nothing and succeeds.
  if (size == 0) return S_OK;
  if (properties == nullptr) return E_POINTER;
  D_AM_SAMPLE2_PROPERTIES record{};
  // Only the first size bytes go out, capped at the record's size; cbData in the copy tells how
  // many were written.
  record.cbData = std::min(size, kPropertiesSize);
  record.dwTypeSpecificFlags = typeSpecificFlags_;
  // The record has no media-time fields, so their validity flag is not reported.
  record.dwSampleFlags = flags_ & ~D_AM_SAMPLE_MEDIATIMEVALID;
  record.lActual = actualLength_;
  record.tStart = start_;
  record.tStop = stop_;
  record.dwStreamId = streamId_;
  // This is the sample's own type, not a copy.
  record.pMediaType = (flags_ & D_AM_SAMPLE_TYPECHANGED) ? mediaType_ : nullptr;
  record.pbBuffer = buffer_;
  record.cbBuffer = bufferSize_;
  std::memcpy(properties, &record, record.cbData);
  return S_OK;
}

HRESULT D_CMediaSample::SetProperties(DWORD size, const BYTE* properties) {
  // A size too small to hold cbData is accepted and changes nothing.
  if (size < sizeof(DWORD)) return S_OK;
  if (properties == nullptr) return E_POINTER;
  D_AM_SAMPLE2_PROPERTIES record{};
  std::memcpy(&record, properties, std::min(size, kPropertiesSize));
  // n is the number of bytes that count: the smaller of cbData and size. For example, size 16 with
  // cbData 40 gives n = 16, and fields beyond n are neither checked nor written.
  const DWORD n = std::min(record.cbData, size);
  if (record.cbData > kPropertiesSize || n > kPropertiesSize) return E_INVALIDARG;
  // Every check comes before any field is written, so an error return leaves the sample as it was.
  if (n >= D_SAMPLE_PROPERTIES_THROUGH(dwSampleFlags)) {
    if (record.dwSampleFlags & ~kSettableSampleFlags) return E_INVALIDARG;
    // Setting TIMEVALID on a sample without times requires the record to reach through tStop, so
    // the times arrive with the flag.
    if ((record.dwSampleFlags & D_AM_SAMPLE_TIMEVALID) && !(flags_ & D_AM_SAMPLE_TIMEVALID) &&
        n < D_SAMPLE_PROPERTIES_THROUGH(tStop))
      return E_INVALIDARG;
  }
  // The buffer's pointer and size cannot be changed; a null pointer or zero size counts as not
  // given.
  if (n >= D_SAMPLE_PROPERTIES_THROUGH(pbBuffer) && record.pbBuffer != nullptr && record.pbBuffer != buffer_)
    return E_INVALIDARG;
  if (n >= D_SAMPLE_PROPERTIES_THROUGH(cbBuffer) && record.cbBuffer != 0 && record.cbBuffer != bufferSize_)
    return E_INVALIDARG;
  if (n >= D_SAMPLE_PROPERTIES_THROUGH(lActual) && record.lActual > bufferSize_) return E_INVALIDARG;
  D_AM_MEDIA_TYPE* newType = nullptr;
  const bool typeGiven =
      n >= D_SAMPLE_PROPERTIES_THROUGH(pMediaType) && (record.dwSampleFlags & D_AM_SAMPLE_TYPECHANGED);
  // The copy is made before any write, so running out of memory also leaves the sample unchanged.
  if (typeGiven) {
    if (record.pMediaType == nullptr) return E_POINTER;
    newType = CreateMediaTypeCopy(record.pMediaType);
    if (newType == nullptr) return E_OUTOFMEMORY;
  }
  if (n >= D_SAMPLE_PROPERTIES_THROUGH(dwStreamId)) streamId_ = record.dwStreamId;
  if (n >= D_SAMPLE_PROPERTIES_THROUGH(dwSampleFlags)) {
    // MEDIATIMEVALID is kept from the current flags, since the record cannot carry media times.
    flags_ = (record.dwSampleFlags & ~D_AM_SAMPLE_MEDIATIMEVALID) | (flags_ & D_AM_SAMPLE_MEDIATIMEVALID);
    typeSpecificFlags_ = record.dwTypeSpecificFlags;
  } else if (n >= D_SAMPLE_PROPERTIES_THROUGH(dwTypeSpecificFlags)) {
    typeSpecificFlags_ = record.dwTypeSpecificFlags;
  }
  if (n >= D_SAMPLE_PROPERTIES_THROUGH(lActual)) actualLength_ = record.lActual;
  if (n >= D_SAMPLE_PROPERTIES_THROUGH(tStop)) stop_ = record.tStop;
  if (n >= D_SAMPLE_PROPERTIES_THROUGH(tStart)) start_ = record.tStart;
  if (typeGiven) {
    DropMediaType();
    mediaType_ = newType;
  }
  // TYPECHANGED follows whether a type is held, whatever the record's flags say. A record that
  // sets the flag with n short of pMediaType gives no new type, so the flag tracks the old one.
  if (mediaType_ != nullptr) {
    flags_ |= D_AM_SAMPLE_TYPECHANGED;
  } else {
    flags_ &= ~D_AM_SAMPLE_TYPECHANGED;
  }
  return S_OK;
}
