// The base pin: connection, media-type agreement and the pin's queries.
#include "media/filters/base_pin.h"

#include "media/filters/enumerators.h"

namespace {

// The character bound passed to CopyWideText when QueryPinInfo fills achName, so a longer pin name
// is cut off at this length.
constexpr int kInfoNameChars = 128;

// Failures that only mean "not this type": the agreement goes on to the
// next one.
bool IsTypeRefusal(HRESULT result) {
  // AgreeMediaType and TryMediaTypes call this to decide which failures to drop and which to keep
  // as the result to report.
  return result == E_FAIL || result == E_INVALIDARG || result == D_VFW_E_TYPE_NOT_ACCEPTED;
}

}  // namespace

// The HRESULT out parameter is ignored. The pin name is copied, so the caller's string need not
// outlive the pin, and the destructor frees the copy. The outer unknown is null because reference
// counting goes to the filter instead.
D_CBasePin::D_CBasePin(const char* objectName, D_CBaseFilter* filter, CRITICAL_SECTION* lock, HRESULT*, LPCWSTR pinName,
                       D_PIN_DIRECTION direction)
    : D_CUnknown(objectName, nullptr),
      name_(DuplicateWideText(pinName)),
      direction_(direction),
      lock_(lock),
      filter_(filter) {}

D_CBasePin::~D_CBasePin() { FreeWideText(name_); }

// Only IPin and IQualityControl are answered here; any other interface id falls through to
// D_CUnknown.
HRESULT D_CBasePin::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == D_IID_IPin) return ReturnInterface(static_cast<D_IPin*>(this), object);
  if (iid == D_IID_IQualityControl) return ReturnInterface(static_cast<D_IQualityControl*>(this), object);
  return D_CUnknown::NonDelegatingQueryInterface(iid, object);
}

// A pin lives exactly as long as its filter.
ULONG D_CBasePin::NonDelegatingAddRef() { return filter_->AsBaseFilter()->AddRef(); }
ULONG D_CBasePin::NonDelegatingRelease() { return filter_->AsBaseFilter()->Release(); }

// typeVersion_ starts at 1 and only rises through IncrementTypeVersion. A caller can store the
// value and compare it later to see whether the type has changed.
LONG D_CBasePin::GetMediaTypeVersion() { return typeVersion_; }

// Whatever success code the copy returns, the caller always gets S_OK. A failure is passed on
// unchanged.
HRESULT D_CBasePin::SetMediaType(const D_CMediaType* type) {
  const HRESULT result = mediaType_.Set(*type);
  return FAILED(result) ? result : S_OK;
}

// The check refuses two pins of the same direction, such as two outputs. If the peer cannot report
// its direction, that failure is returned as it is.
HRESULT D_CBasePin::CheckConnect(D_IPin* pin) {
  D_PIN_DIRECTION other;
  const HRESULT result = pin->QueryDirection(&other);
  if (FAILED(result)) return result;
  return other == direction_ ? D_VFW_E_INVALID_DIRECTION : S_OK;
}

// Unless a subclass overrides it, this returns E_UNEXPECTED for every position.
HRESULT D_CBasePin::GetMediaType(int, D_CMediaType*) { return E_UNEXPECTED; }

// Returns S_FALSE when there is nothing to disconnect. If BreakConnect fails, the peer reference
// is kept, so the pin stays connected.
HRESULT D_CBasePin::DisconnectInternal() {
  if (connected_ == nullptr) return S_FALSE;
  const HRESULT result = BreakConnect();
  if (FAILED(result)) return result;
  connected_->Release();
  connected_ = nullptr;
  return S_OK;
}

// Connecting while the filter is not stopped is allowed only when canReconnectWhenActive_ is set.
HRESULT D_CBasePin::CheckConnectable() {
  if (connected_ != nullptr) return D_VFW_E_ALREADY_CONNECTED;
  if (!IsStopped() && !canReconnectWhenActive_) return D_VFW_E_NOT_STOPPED;
  return S_OK;
}

// The lock is held through the whole agreement. A partial or null type lets AgreeMediaType
// enumerate candidates. BreakConnect runs once more on failure as a final cleanup.
HRESULT D_CBasePin::Connect(D_IPin* receivePin, const D_AM_MEDIA_TYPE* type) {
  if (receivePin == nullptr) return E_POINTER;
  D_CAutoLock lock(lock_);
  HRESULT result = CheckConnectable();
  if (FAILED(result)) return result;
  if (type != nullptr) {
    const D_CMediaType wanted(*type);
    result = AgreeMediaType(receivePin, &wanted);
  } else {
    result = AgreeMediaType(receivePin, nullptr);
  }
  if (FAILED(result)) {
    BreakConnect();
    return result;
  }
  return S_OK;
}

// This is the receiving side of Connect, so a concrete type is required. Any success other than
// S_OK from CheckMediaType, as well as E_FAIL or E_INVALIDARG, becomes D_VFW_E_TYPE_NOT_ACCEPTED.
// Other errors pass through unchanged.
HRESULT D_CBasePin::ReceiveConnection(D_IPin* connector, const D_AM_MEDIA_TYPE* type) {
  if (connector == nullptr || type == nullptr) return E_POINTER;
  D_CAutoLock lock(lock_);
  HRESULT result = CheckConnectable();
  if (FAILED(result)) return result;
  result = CheckConnect(connector);
  if (FAILED(result)) {
    BreakConnect();
    return result;
  }
  const D_CMediaType offered(*type);
  result = CheckMediaType(&offered);
  if (result != S_OK) {
    BreakConnect();
    return SUCCEEDED(result) || result == E_FAIL || result == E_INVALIDARG ? D_VFW_E_TYPE_NOT_ACCEPTED : result;
  }
  // The peer is recorded before SetMediaType and CompleteConnect so that overrides can reach it.
  // If either call fails, the assignment is undone.
  connected_ = connector;
  connected_->AddRef();
  result = SetMediaType(&offered);
  if (SUCCEEDED(result)) result = CompleteConnect(connector);
  if (FAILED(result)) {
    connected_->Release();
    connected_ = nullptr;
    BreakConnect();
    return result;
  }
  return S_OK;
}

HRESULT D_CBasePin::Disconnect() {
  D_CAutoLock lock(lock_);
  // A pin can only be disconnected while its filter is stopped.
  if (!IsStopped()) return D_VFW_E_NOT_STOPPED;
  return DisconnectInternal();
}

HRESULT D_CBasePin::ConnectedTo(D_IPin** pin) {
  if (pin == nullptr) return E_POINTER;
  *pin = connected_;
  if (connected_ == nullptr) return D_VFW_E_NOT_CONNECTED;
  connected_->AddRef();
  return S_OK;
}

HRESULT D_CBasePin::ConnectionMediaType(D_AM_MEDIA_TYPE* type) {
  if (type == nullptr) return E_POINTER;
  D_CAutoLock lock(lock_);
  if (connected_ == nullptr) {
    // An out parameter: what the caller's record held is not this pin's to
    // free, and may be anything.
    *type = D_CMediaType();
    return D_VFW_E_NOT_CONNECTED;
  }
  return CopyMediaType(type, &mediaType_);
}

// The caller receives a counted reference to the filter and must release it.
HRESULT D_CBasePin::QueryPinInfo(D_PIN_INFO* info) {
  if (info == nullptr) return E_POINTER;
  info->pFilter = filter_->AsBaseFilter();
  info->pFilter->AddRef();
  CopyWideText(info->achName, name_, kInfoNameChars);
  info->dir = direction_;
  return S_OK;
}

HRESULT D_CBasePin::QueryDirection(D_PIN_DIRECTION* direction) {
  if (direction == nullptr) return E_POINTER;
  *direction = direction_;
  return S_OK;
}

HRESULT D_CBasePin::QueryId(LPWSTR* id) {
  if (id == nullptr) return E_POINTER;
  // A null name yields an empty string. The caller owns the task memory that is returned.
  return CopyWideStringToTaskMemory(name_ != nullptr ? name_ : u"", id);
}

HRESULT D_CBasePin::QueryAccept(const D_AM_MEDIA_TYPE* type) {
  if (type == nullptr) return E_POINTER;
  const D_CMediaType offered(*type);
  const HRESULT result = CheckMediaType(&offered);
  // Every failure becomes S_FALSE, meaning "not accepted". S_OK and any other success code pass
  // through unchanged.
  return FAILED(result) ? S_FALSE : result;
}

HRESULT D_CBasePin::EnumMediaTypes(D_IEnumMediaTypes** types) {
  if (types == nullptr) return E_POINTER;
  *types = new D_CEnumMediaTypes(this, nullptr);
  return *types == nullptr ? E_OUTOFMEMORY : S_OK;
}

// The segment is only stored here for the CurrentStartTime, CurrentStopTime and CurrentRate
// accessors.
HRESULT D_CBasePin::NewSegment(D_REFERENCE_TIME start, D_REFERENCE_TIME stop, double rate) {
  segmentStart_ = start;
  segmentStop_ = stop;
  segmentRate_ = rate;
  return S_OK;
}

HRESULT D_CBasePin::SetSink(D_IQualityControl* sink) {
  D_CAutoLock lock(lock_);
  // The sink is stored without an added reference.
  qualitySink_ = sink;
  return S_OK;
}

// ---- Media-type agreement ----------------------------------------------------------

HRESULT D_CBasePin::AgreeMediaType(D_IPin* receivePin, const D_CMediaType* type) {
  // A fully specified type gets exactly one attempt. Otherwise up to two enumerators are tried,
  // and a pass whose enumerator cannot be obtained is skipped.
  if (type != nullptr && !type->IsPartiallySpecified()) return AttemptConnection(receivePin, type);
  HRESULT remembered = S_OK;
  for (int pass = 0; pass < 2; ++pass) {
    // With tryMyTypesFirst_ at 0, pass 0 gives (true != false), so the receiver's types are tried
    // first and this pin's second. With the flag set, pass 0 gives (true != true), which is false,
    // so this pin's types come first.
    const bool useReceiver = (pass == 0) != (tryMyTypesFirst_ != 0);
    D_IEnumMediaTypes* types = nullptr;
    HRESULT result = useReceiver ? receivePin->EnumMediaTypes(&types) : EnumMediaTypes(&types);
    if (SUCCEEDED(result)) {
      result = TryMediaTypes(receivePin, type, types);
      types->Release();
      if (SUCCEEDED(result)) return S_OK;
      // Only a real error outlives a pass; plain refusals and "no acceptable types" are dropped. A
      // later pass's error replaces an earlier one.
      if (!IsTypeRefusal(result) && result != D_VFW_E_NO_ACCEPTABLE_TYPES) remembered = result;
    }
  }
  return FAILED(remembered) ? remembered : D_VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT D_CBasePin::TryMediaTypes(D_IPin* receivePin, const D_CMediaType* partial, D_IEnumMediaTypes* types) {
  HRESULT remembered = S_OK;
  if (FAILED(types->Reset())) return E_FAIL;
  D_AM_MEDIA_TYPE* offered = nullptr;
  ULONG fetched = 0;
  // Each fetched type is copied and the enumerator's allocation freed at once, so every exit from
  // the loop leaks nothing.
  while (types->Next(1, &offered, &fetched) == S_OK && fetched == 1) {
    D_CMediaType candidate(*offered);
    DeleteMediaType(offered);
    // When a partial type is given, candidates that do not match it are skipped without an
    // attempt.
    if (partial != nullptr && !candidate.MatchesPartial(partial)) continue;
    const HRESULT result = AttemptConnection(receivePin, &candidate);
    if (result == S_OK) return S_OK;
    // The guard on remembered keeps the first real error, not the last one.
    if (FAILED(result) && SUCCEEDED(remembered) && !IsTypeRefusal(result)) remembered = result;
  }
  return FAILED(remembered) ? remembered : D_VFW_E_NO_ACCEPTABLE_TYPES;
}

// Runs the same checks as ReceiveConnection on the connecting side, then asks the receiver to
// accept the connection. CompleteConnect runs only after the receiver has accepted.
HRESULT D_CBasePin::AttemptConnection(D_IPin* receivePin, const D_CMediaType* type) {
  HRESULT result = CheckConnect(receivePin);
  if (FAILED(result)) {
    BreakConnect();
    return result;
  }
  result = CheckMediaType(type);
  if (result != S_OK) {
    BreakConnect();
    return SUCCEEDED(result) || result == E_FAIL || result == E_INVALIDARG ? D_VFW_E_TYPE_NOT_ACCEPTED : result;
  }
  connected_ = receivePin;
  connected_->AddRef();
  bool accepted = false;
  result = SetMediaType(type);
  if (SUCCEEDED(result)) {
    result = receivePin->ReceiveConnection(this, type);
    accepted = SUCCEEDED(result);
    if (accepted) result = CompleteConnect(receivePin);
  }
  if (FAILED(result)) {
    // If the receiver had already accepted, it is disconnected too, so both ends are undone.
    // BreakConnect runs before the peer is released so that overrides can still see it.
    if (accepted) receivePin->Disconnect();
    BreakConnect();
    connected_->Release();
    connected_ = nullptr;
    return result;
  }
  return S_OK;
}
