// The position pass-through objects.
#include "media/filters/position_pass_through.h"

// ---- Dispatch -------------------------------------------------------------------

D_CMediaPosition::D_CMediaPosition(const char* name, IUnknown* outer) : D_CUnknown(name, outer) {}

// Dispatch calls run through the IMediaPosition type info. An iid that differs from a
// default-constructed GUID is refused with DISP_E_UNKNOWNINTERFACE before any type info is
// fetched, and a failed GetTypeInfo is returned as is.
HRESULT D_CMediaPosition::Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                 VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  if (!(iid == GUID{})) return DISP_E_UNKNOWNINTERFACE;
  ITypeInfo* info = nullptr;
  HRESULT outcome = GetTypeInfo(0, locale, &info);
  if (FAILED(outcome)) return outcome;
  // The this pointer is cast to the D_IMediaPosition base so the type info calls through that
  // interface's vtable rather than another base's. The type info reference taken above is released
  // whatever Invoke returns.
  outcome = info->Invoke(static_cast<D_IMediaPosition*>(this), id, flags, parameters, result, exception, argumentError);
  info->Release();
  return outcome;
}

// ---- Pass-through -----------------------------------------------------------------

D_CPosPassThru::D_CPosPassThru(const char* name, IUnknown* outer, HRESULT* result, D_IPin* pin)
    : D_CMediaPosition(name, outer), pin_(pin) {
  // A null pin still leaves a usable object. E_POINTER is reported only when the caller gave
  // somewhere to put it. Afterwards every forwarded call answers E_NOTIMPL, because GetPeerSeeking
  // and GetPeer test pin_.
  if (pin == nullptr && result != nullptr) *result = E_POINTER;
}

// The out pointer is cleared first, so any failure leaves it null. The seeking and position
// interfaces are served by this object itself; any other iid goes to D_CMediaPosition's handling.
HRESULT D_CPosPassThru::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid == D_IID_IMediaSeeking) return ReturnInterface(static_cast<D_IMediaSeeking*>(this), object);
  if (iid == D_IID_IMediaPosition) return ReturnInterface(static_cast<D_IMediaPosition*>(this), object);
  return D_CMediaPosition::NonDelegatingQueryInterface(iid, object);
}

// Looks up the peer afresh on each call: pin_'s connected pin is asked for IMediaSeeking. Every
// failure (no pin, an unconnected pin, or a peer without the interface) becomes E_NOTIMPL. *peer
// must be writable. The connected pin is released here, while the interface handed back carries
// its own reference, which the caller must release.
HRESULT D_CPosPassThru::GetPeerSeeking(D_IMediaSeeking** peer) {
  *peer = nullptr;
  D_IPin* connected = nullptr;
  if (pin_ == nullptr || FAILED(pin_->ConnectedTo(&connected))) return E_NOTIMPL;
  const HRESULT result = connected->QueryInterface(D_IID_IMediaSeeking, reinterpret_cast<void**>(peer));
  connected->Release();
  return FAILED(result) ? E_NOTIMPL : S_OK;
}

// Same lookup as GetPeerSeeking, but for IMediaPosition. The two interfaces are asked for
// separately, so a peer may answer one and not the other.
HRESULT D_CPosPassThru::GetPeer(D_IMediaPosition** peer) {
  *peer = nullptr;
  D_IPin* connected = nullptr;
  if (pin_ == nullptr || FAILED(pin_->ConnectedTo(&connected))) return E_NOTIMPL;
  const HRESULT result = connected->QueryInterface(D_IID_IMediaPosition, reinterpret_cast<void**>(peer));
  connected->Release();
  return FAILED(result) ? E_NOTIMPL : S_OK;
}

// Calls a member of the peer's IMediaSeeking through a member pointer, passing the arguments on
// unchanged. A failed lookup returns E_NOTIMPL without any call; otherwise the peer's result is
// returned and its reference dropped. Example: GetDuration(&d) with an unconnected pin returns
// E_NOTIMPL and leaves d untouched.
template <class Method, class... Args>
HRESULT D_CPosPassThru::ForwardSeeking(Method method, Args... args) {
  D_IMediaSeeking* peer = nullptr;
  HRESULT result = GetPeerSeeking(&peer);
  if (FAILED(result)) return result;
  result = (peer->*method)(args...);
  peer->Release();
  return result;
}

// The IMediaPosition counterpart of ForwardSeeking, with the same reference and error rules.
template <class Method, class... Args>
HRESULT D_CPosPassThru::ForwardPosition(Method method, Args... args) {
  D_IMediaPosition* peer = nullptr;
  HRESULT result = GetPeer(&peer);
  if (FAILED(result)) return result;
  result = (peer->*method)(args...);
  peer->Release();
  return result;
}

// This class has no media time of its own, so GetCurrentPosition falls through to the peer unless
// a subclass overrides this.
HRESULT D_CPosPassThru::GetMediaTime(LONGLONG*, LONGLONG*) { return E_FAIL; }

HRESULT D_CPosPassThru::GetCapabilities(DWORD* capabilities) {
  return ForwardSeeking(&D_IMediaSeeking::GetCapabilities, capabilities);
}
HRESULT D_CPosPassThru::CheckCapabilities(DWORD* capabilities) {
  return ForwardSeeking(&D_IMediaSeeking::CheckCapabilities, capabilities);
}
HRESULT D_CPosPassThru::IsFormatSupported(const GUID* format) {
  return ForwardSeeking(&D_IMediaSeeking::IsFormatSupported, format);
}
HRESULT D_CPosPassThru::QueryPreferredFormat(GUID* format) {
  return ForwardSeeking(&D_IMediaSeeking::QueryPreferredFormat, format);
}
HRESULT D_CPosPassThru::GetTimeFormat(GUID* format) { return ForwardSeeking(&D_IMediaSeeking::GetTimeFormat, format); }
HRESULT D_CPosPassThru::IsUsingTimeFormat(const GUID* format) {
  return ForwardSeeking(&D_IMediaSeeking::IsUsingTimeFormat, format);
}
HRESULT D_CPosPassThru::SetTimeFormat(const GUID* format) {
  return ForwardSeeking(&D_IMediaSeeking::SetTimeFormat, format);
}
HRESULT D_CPosPassThru::GetDuration(LONGLONG* duration) {
  return ForwardSeeking(&D_IMediaSeeking::GetDuration, duration);
}
HRESULT D_CPosPassThru::GetStopPosition(LONGLONG* stop) {
  return ForwardSeeking(&D_IMediaSeeking::GetStopPosition, stop);
}

// A locally known media time wins; only when GetMediaTime fails is the peer asked. Only the
// current time is wanted here, hence the null stop argument.
HRESULT D_CPosPassThru::GetCurrentPosition(LONGLONG* current) {
  if (SUCCEEDED(GetMediaTime(current, nullptr))) return S_OK;
  return ForwardSeeking(&D_IMediaSeeking::GetCurrentPosition, current);
}

HRESULT D_CPosPassThru::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                          const GUID* sourceFormat) {
  return ForwardSeeking(&D_IMediaSeeking::ConvertTimeFormat, target, targetFormat, source, sourceFormat);
}
HRESULT D_CPosPassThru::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) {
  return ForwardSeeking(&D_IMediaSeeking::SetPositions, current, currentFlags, stop, stopFlags);
}
HRESULT D_CPosPassThru::GetPositions(LONGLONG* current, LONGLONG* stop) {
  return ForwardSeeking(&D_IMediaSeeking::GetPositions, current, stop);
}
HRESULT D_CPosPassThru::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
  return ForwardSeeking(&D_IMediaSeeking::GetAvailable, earliest, latest);
}

HRESULT D_CPosPassThru::SetRate(double rate) {
  // A zero rate is turned away here with E_INVALIDARG and never reaches the peer. Negative and
  // other rates are forwarded as given.
  if (rate == 0.0) return E_INVALIDARG;
  return ForwardSeeking(&D_IMediaSeeking::SetRate, rate);
}

HRESULT D_CPosPassThru::GetRate(double* rate) { return ForwardSeeking(&D_IMediaSeeking::GetRate, rate); }
HRESULT D_CPosPassThru::GetPreroll(LONGLONG* preroll) { return ForwardSeeking(&D_IMediaSeeking::GetPreroll, preroll); }

HRESULT D_CPosPassThru::get_Duration(D_REFTIME* length) {
  return ForwardPosition(&D_IMediaPosition::get_Duration, length);
}
HRESULT D_CPosPassThru::put_CurrentPosition(D_REFTIME time) {
  return ForwardPosition(&D_IMediaPosition::put_CurrentPosition, time);
}
HRESULT D_CPosPassThru::get_CurrentPosition(D_REFTIME* time) {
  return ForwardPosition(&D_IMediaPosition::get_CurrentPosition, time);
}
HRESULT D_CPosPassThru::get_StopTime(D_REFTIME* time) { return ForwardPosition(&D_IMediaPosition::get_StopTime, time); }
HRESULT D_CPosPassThru::put_StopTime(D_REFTIME time) { return ForwardPosition(&D_IMediaPosition::put_StopTime, time); }
HRESULT D_CPosPassThru::get_PrerollTime(D_REFTIME* time) {
  return ForwardPosition(&D_IMediaPosition::get_PrerollTime, time);
}
HRESULT D_CPosPassThru::put_PrerollTime(D_REFTIME time) {
  return ForwardPosition(&D_IMediaPosition::put_PrerollTime, time);
}

HRESULT D_CPosPassThru::put_Rate(double rate) {
  // Same zero check as SetRate, on the IMediaPosition path.
  if (rate == 0.0) return E_INVALIDARG;
  return ForwardPosition(&D_IMediaPosition::put_Rate, rate);
}

HRESULT D_CPosPassThru::get_Rate(double* rate) { return ForwardPosition(&D_IMediaPosition::get_Rate, rate); }
HRESULT D_CPosPassThru::CanSeekForward(LONG* can) { return ForwardPosition(&D_IMediaPosition::CanSeekForward, can); }
HRESULT D_CPosPassThru::CanSeekBackward(LONG* can) { return ForwardPosition(&D_IMediaPosition::CanSeekBackward, can); }

// ---- The renderer's pass-through ------------------------------------------------------

D_CRendererPosPassThru::D_CRendererPosPassThru(const char* name, IUnknown* outer, HRESULT* result, D_IPin* pin)
    : D_CPosPassThru(name, outer, result, pin) {
  // lock_ guards mediaStart_, mediaStop_ and reset_ for RegisterMediaTime, ResetMediaTime, EOS and
  // GetMediaTime; the destructor deletes it.
  InitializeCriticalSection(&lock_);
}

D_CRendererPosPassThru::~D_CRendererPosPassThru() { DeleteCriticalSection(&lock_); }

// Stores the sample's start and stop from GetTime and marks the times valid. If GetTime fails, the
// earlier times and reset_ stay as they were. Example: a sample stamped 400000 to 800000 makes
// GetCurrentPosition report 400000, after conversion by the peer.
HRESULT D_CRendererPosPassThru::RegisterMediaTime(D_IMediaSample* sample) {
  D_CAutoLock lock(&lock_);
  D_REFERENCE_TIME start = 0;
  D_REFERENCE_TIME stop = 0;
  const HRESULT result = sample->GetTime(&start, &stop);
  if (FAILED(result)) return result;
  mediaStart_ = start;
  mediaStop_ = stop;
  reset_ = FALSE;
  return S_OK;
}

// Clears the times and sets reset_, so GetMediaTime fails and position questions go to the peer
// until RegisterMediaTime next succeeds.
HRESULT D_CRendererPosPassThru::ResetMediaTime() {
  D_CAutoLock lock(&lock_);
  mediaStart_ = 0;
  mediaStop_ = 0;
  reset_ = TRUE;
  return S_OK;
}

// Fails while no sample time is held. The stop position is asked of the peer before lock_ is
// taken, so that forwarded call runs without the lock. Only the two writes are under it, after
// which start and stop both equal that stop position.
HRESULT D_CRendererPosPassThru::EOS() {
  if (reset_) return E_FAIL;
  LONGLONG stop = 0;
  const HRESULT result = GetStopPosition(&stop);
  if (FAILED(result)) return result;
  D_CAutoLock lock(&lock_);
  mediaStart_ = stop;
  mediaStop_ = stop;
  return S_OK;
}

// Holds lock_ for the whole conversion, including the forwarded ConvertTimeFormat calls. The
// stored times go to the peer labelled D_TIME_FORMAT_MEDIA_TIME with a null target format. The
// stop time is converted only when asked for, and only after the current time converted. A failure
// in either is returned, and GetCurrentPosition then asks the peer directly.
HRESULT D_CRendererPosPassThru::GetMediaTime(LONGLONG* current, LONGLONG* stop) {
  D_CAutoLock lock(&lock_);
  if (reset_) return E_FAIL;
  HRESULT result = ConvertTimeFormat(current, nullptr, mediaStart_, &D_TIME_FORMAT_MEDIA_TIME);
  if (stop != nullptr && SUCCEEDED(result))
    result = ConvertTimeFormat(stop, nullptr, mediaStop_, &D_TIME_FORMAT_MEDIA_TIME);
  return result;
}
