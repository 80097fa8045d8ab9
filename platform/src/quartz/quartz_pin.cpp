// The shared pin: type negotiation, connection and disconnection, and the
// pin's description.
#include "quartz/quartz_pin.h"

#include <cstring>
#include <vector>

#include "ole32/com_object.h"
#include "quartz/media_type_copy.h"
#include "quartz/name_copy.h"
#include "quartz/quartz_enumerators.h"
#include "quartz/quartz_filter.h"

namespace wqplat {

// A null type counts as partial, so Connect without a type goes on to negotiate.
bool IsPartialMediaType(const D_AM_MEDIA_TYPE* type) {
  return type == nullptr || type->majortype == GUID_NULL || type->formattype == GUID_NULL;
}

// Each GUID_NULL field of partial is a wildcard. The format is compared only when the format type
// is set, and then its size and bytes must both match. Example: a partial type with only majortype
// set matches any subtype and format of that major type.
bool MatchesPartialMediaType(const D_AM_MEDIA_TYPE& type, const D_AM_MEDIA_TYPE& partial) {
  if (partial.majortype != GUID_NULL && partial.majortype != type.majortype) return false;
  if (partial.subtype != GUID_NULL && partial.subtype != type.subtype) return false;
  if (partial.formattype == GUID_NULL) return true;
  return partial.formattype == type.formattype && partial.cbFormat == type.cbFormat &&
         (type.cbFormat == 0 || std::memcmp(partial.pbFormat, type.pbFormat, type.cbFormat) == 0);
}

namespace {

// Rejections that let the negotiation go on with the next type.
bool IsPlainRefusal(HRESULT result) {
  return result == E_FAIL || result == E_INVALIDARG || result == D_VFW_E_TYPE_NOT_ACCEPTED || result == S_FALSE;
}

}  // namespace

QuartzPin::QuartzPin(QuartzFilter* filter, D_PIN_DIRECTION direction, std::u16string name)
    : filter_(filter), direction_(direction), name_(std::move(name)) {}

QuartzPin::~QuartzPin() {
  if (peer_) peer_->Release();
  FreeMediaTypeContents(type_);
}

HRESULT QuartzPin::QueryInterface(REFIID iid, void** object) {
  return QueryInterfaceOf<D_IID_IPin>(static_cast<D_IPin*>(this), iid, object);
}

// A pin has no count of its own: every reference counts on the filter, so the filter and its pins
// live and die together.
ULONG QuartzPin::AddRef() { return filter_->AddRef(); }
ULONG QuartzPin::Release() { return filter_->Release(); }

bool QuartzPin::GetMediaType(int, D_AM_MEDIA_TYPE*) { return false; }

HRESULT QuartzPin::CompleteConnect(D_IPin*) { return S_OK; }

// Puts the pin back to unconnected: the peer is released and the type freed and zeroed, so a later
// CopyMediaType starts from an empty type. It also undoes half-made connections.
void QuartzPin::ClearConnection() {
  if (peer_) peer_->Release();
  peer_ = nullptr;
  FreeMediaTypeContents(type_);
  type_ = D_AM_MEDIA_TYPE{};
}

HRESULT QuartzPin::TryConnection(D_IPin* receive_pin, const D_AM_MEDIA_TYPE& type) {
  const HRESULT check = CheckMediaType(type);
  // A success other than S_OK, such as S_FALSE, counts as a rejection of the type.
  if (check != S_OK) return FAILED(check) ? check : D_VFW_E_TYPE_NOT_ACCEPTED;
  // The peer and type are set before the receiving pin is asked, so CompleteConnect can use them
  // and any later failure is undone by ClearConnection.
  peer_ = receive_pin;
  peer_->AddRef();
  if (!CopyMediaType(type_, type)) {
    ClearConnection();
    return E_OUTOFMEMORY;
  }
  HRESULT result = receive_pin->ReceiveConnection(this, &type);
  if (SUCCEEDED(result)) {
    result = CompleteConnect(receive_pin);
    if (FAILED(result)) {
      // The receiving pin already accepted, so when this side's completion fails it is told to
      // disconnect and BreakConnect runs before the state is cleared.
      receive_pin->Disconnect();
      BreakConnect();
    }
  }
  if (FAILED(result)) ClearConnection();
  return result;
}

HRESULT QuartzPin::TryTypes(D_IPin* receive_pin, const D_AM_MEDIA_TYPE* partial, D_IEnumMediaTypes* types) {
  HRESULT kept = D_VFW_E_NO_ACCEPTABLE_TYPES;
  D_AM_MEDIA_TYPE* type = nullptr;
  // One proposal at a time with no count; the loop ends on S_FALSE or any error from Next.
  while (types->Next(1, &type, nullptr) == S_OK) {
    HRESULT result = D_VFW_E_TYPE_NOT_ACCEPTED;
    if (partial == nullptr || MatchesPartialMediaType(*type, *partial)) result = TryConnection(receive_pin, *type);
    // Each proposal copy is freed whether or not it was tried.
    DeleteMediaTypeCopy(type);
    if (result == S_OK) return S_OK;
    // The first error that is not a plain refusal is kept, so a real failure is reported instead
    // of no acceptable types. Example: E_FAIL, then E_OUTOFMEMORY, then D_VFW_E_TYPE_NOT_ACCEPTED
    // returns E_OUTOFMEMORY.
    if (!IsPlainRefusal(result) && kept == D_VFW_E_NO_ACCEPTABLE_TYPES) kept = result;
  }
  return kept;
}

HRESULT QuartzPin::Connect(D_IPin* receive_pin, const D_AM_MEDIA_TYPE* type) {
  if (receive_pin == nullptr) return E_POINTER;
  // The filter's lock guards the connection, so a connect cannot interleave with a state change.
  std::lock_guard hold(filter_->lock());
  if (peer_) return D_VFW_E_ALREADY_CONNECTED;
  if (filter_->state() != D_State_Stopped) return D_VFW_E_NOT_STOPPED;
  if (direction_ != D_PINDIR_OUTPUT) return D_VFW_E_INVALID_DIRECTION;
  D_PIN_DIRECTION other{};
  if (FAILED(receive_pin->QueryDirection(&other)) || other != D_PINDIR_INPUT) return D_VFW_E_INVALID_DIRECTION;
  // A fully specified type is tried alone, with no fallback to either list of proposals.
  if (!IsPartialMediaType(type)) return TryConnection(receive_pin, *type);

  HRESULT kept = D_VFW_E_NO_ACCEPTABLE_TYPES;
  // The receiving pin's proposals are tried first, then this pin's own.
  for (bool own : {false, true}) {
    D_IEnumMediaTypes* types = nullptr;
    const HRESULT listed = own ? EnumMediaTypes(&types) : receive_pin->EnumMediaTypes(&types);
    // A side that cannot list its types is skipped.
    if (FAILED(listed) || types == nullptr) continue;
    const HRESULT result = TryTypes(receive_pin, type, types);
    types->Release();
    if (result == S_OK) return S_OK;
    // The first informative error from either list wins; D_VFW_E_NO_ACCEPTABLE_TYPES is returned
    // when neither gave one.
    if (result != D_VFW_E_NO_ACCEPTABLE_TYPES && kept == D_VFW_E_NO_ACCEPTABLE_TYPES) kept = result;
  }
  return kept;
}

HRESULT QuartzPin::ReceiveConnection(D_IPin* connector, const D_AM_MEDIA_TYPE* type) {
  if (connector == nullptr || type == nullptr) return E_POINTER;
  std::lock_guard hold(filter_->lock());
  if (peer_) return D_VFW_E_ALREADY_CONNECTED;
  if (filter_->state() != D_State_Stopped) return D_VFW_E_NOT_STOPPED;
  D_PIN_DIRECTION other{};
  // Any direction other than this pin's own is accepted, so an input pin accepts only an output
  // pin, and the reverse.
  if (FAILED(connector->QueryDirection(&other)) || other == direction_) return D_VFW_E_INVALID_DIRECTION;
  const HRESULT check = CheckMediaType(*type);
  // Unlike TryConnection, plain refusals all become D_VFW_E_TYPE_NOT_ACCEPTED, while other
  // failures pass through.
  if (check != S_OK) return (FAILED(check) && !IsPlainRefusal(check)) ? check : D_VFW_E_TYPE_NOT_ACCEPTED;
  peer_ = connector;
  peer_->AddRef();
  if (!CopyMediaType(type_, *type)) {
    ClearConnection();
    return E_OUTOFMEMORY;
  }
  const HRESULT result = CompleteConnect(connector);
  if (FAILED(result)) {
    // BreakConnect runs before ClearConnection, while the peer and type are still set.
    BreakConnect();
    ClearConnection();
  }
  return result;
}

HRESULT QuartzPin::Disconnect() {
  std::lock_guard hold(filter_->lock());
  if (filter_->state() != D_State_Stopped) return D_VFW_E_NOT_STOPPED;
  if (peer_ == nullptr) return S_FALSE;
  // BreakConnect sees the connection before it is cleared; only this side is disconnected, and the
  // peer is not told.
  BreakConnect();
  ClearConnection();
  return S_OK;
}

HRESULT QuartzPin::ConnectedTo(D_IPin** pin) {
  if (pin == nullptr) return E_POINTER;
  std::lock_guard hold(filter_->lock());
  *pin = peer_;
  // *pin has already been set to null when there is no peer.
  if (peer_ == nullptr) return D_VFW_E_NOT_CONNECTED;
  peer_->AddRef();
  return S_OK;
}

HRESULT QuartzPin::ConnectionMediaType(D_AM_MEDIA_TYPE* type) {
  if (type == nullptr) return E_POINTER;
  std::lock_guard hold(filter_->lock());
  if (peer_ == nullptr) {
    // The empty type of fixed one-byte samples, as a new media type starts.
    *type = D_AM_MEDIA_TYPE{};
    type->bFixedSizeSamples = TRUE;
    type->lSampleSize = 1;
    return D_VFW_E_NOT_CONNECTED;
  }
  // The caller's type is filled by CopyMediaType from the stored connection type.
  return CopyMediaType(*type, type_) ? S_OK : E_OUTOFMEMORY;
}

HRESULT QuartzPin::QueryPinInfo(D_PIN_INFO* info) {
  if (info == nullptr) return E_POINTER;
  info->pFilter = filter_;
  // pFilter carries a reference that the caller must release.
  filter_->AddRef();
  info->dir = direction_;
  CopyName(name_, info->achName);
  return S_OK;
}

HRESULT QuartzPin::QueryDirection(D_PIN_DIRECTION* direction) {
  if (direction == nullptr) return E_POINTER;
  *direction = direction_;
  return S_OK;
}

HRESULT QuartzPin::QueryId(LPWSTR* id) {
  if (id == nullptr) return E_POINTER;
  *id = TaskMemoryString(name_);
  return *id ? S_OK : E_OUTOFMEMORY;
}

HRESULT QuartzPin::QueryAccept(const D_AM_MEDIA_TYPE* type) {
  if (type == nullptr) return E_POINTER;
  const HRESULT result = CheckMediaType(*type);
  // Failures become S_FALSE, so this never returns a failure code for a non-null type.
  return FAILED(result) ? S_FALSE : result;
}

HRESULT QuartzPin::EnumMediaTypes(D_IEnumMediaTypes** types) {
  if (types == nullptr) return E_POINTER;
  std::vector<D_AM_MEDIA_TYPE*> proposals;
  // GetMediaType is asked for index 0, 1, 2 and on until it returns false; the base version
  // returns false at once, giving an empty enumerator.
  for (int index = 0;; ++index) {
    D_AM_MEDIA_TYPE type{};
    if (!GetMediaType(index, &type)) break;
    D_AM_MEDIA_TYPE* copy = CreateMediaTypeCopy(type);
    // The type's contents are freed once copied; a copy that failed is left out rather than ending
    // the call.
    FreeMediaTypeContents(type);
    if (copy) proposals.push_back(copy);
  }
  *types = new MediaTypeEnumerator(std::move(proposals));
  return S_OK;
}

HRESULT QuartzPin::QueryInternalConnections(D_IPin**, ULONG*) { return E_NOTIMPL; }

}  // namespace wqplat
