// Position and seeking for a filter at the end of a graph: every question
// goes to the pin upstream of the filter's input pin, asked afresh on each
// call. The renderer's kind also knows the media time of the sample being
// rendered, so its current position comes from there.
#pragma once

#include "media/filters/base_dispatch.h"
#include "media/filters/filter_com_object.h"

// Supplies the IDispatch half of IMediaPosition from dispatch_, with IUnknown handed to the owning
// object by the macro below.
class D_CMediaPosition : public D_IMediaPosition, public D_CUnknown {
 public:
  D_CMediaPosition(const char* name, IUnknown* outer);

  D_DELEGATE_UNKNOWN_TO_OWNER

  HRESULT GetTypeInfoCount(UINT* count) override { return dispatch_.GetTypeInfoCount(count); }
  // Type info is always that of D_IID_IMediaPosition, whatever the caller has in mind; Invoke
  // relies on this.
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return dispatch_.GetTypeInfo(D_IID_IMediaPosition, index, locale, info);
  }
  // The interface id argument is ignored; names are always resolved against IMediaPosition.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
    return dispatch_.GetIDsOfNames(D_IID_IMediaPosition, names, count, locale, ids);
  }
  HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError) override;

 private:
  D_CBaseDispatch dispatch_;
};

// Answers both seeking interfaces for a pin by asking the pin's connected peer on every call. No
// peer is kept between calls, so a reconnection takes effect at once.
class D_CPosPassThru : public D_IMediaSeeking, public D_CMediaPosition {
 public:
  D_CPosPassThru(const char* name, IUnknown* outer, HRESULT* result, D_IPin* pin);

  D_DELEGATE_UNKNOWN_TO_OWNER

  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
  // Hook for a locally known current position; GetCurrentPosition tries it before asking the peer.
  virtual HRESULT GetMediaTime(LONGLONG* current, LONGLONG* stop);

  // IMediaSeeking.
  HRESULT GetCapabilities(DWORD* capabilities) override;
  HRESULT CheckCapabilities(DWORD* capabilities) override;
  HRESULT IsFormatSupported(const GUID* format) override;
  HRESULT QueryPreferredFormat(GUID* format) override;
  HRESULT GetTimeFormat(GUID* format) override;
  HRESULT IsUsingTimeFormat(const GUID* format) override;
  HRESULT SetTimeFormat(const GUID* format) override;
  HRESULT GetDuration(LONGLONG* duration) override;
  HRESULT GetStopPosition(LONGLONG* stop) override;
  HRESULT GetCurrentPosition(LONGLONG* current) override;
  HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                            const GUID* sourceFormat) override;
  HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
  HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
  HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  HRESULT SetRate(double rate) override;
  HRESULT GetRate(double* rate) override;
  HRESULT GetPreroll(LONGLONG* preroll) override;

  // IMediaPosition.
  HRESULT get_Duration(D_REFTIME* length) override;
  HRESULT put_CurrentPosition(D_REFTIME time) override;
  HRESULT get_CurrentPosition(D_REFTIME* time) override;
  HRESULT get_StopTime(D_REFTIME* time) override;
  HRESULT put_StopTime(D_REFTIME time) override;
  HRESULT get_PrerollTime(D_REFTIME* time) override;
  HRESULT put_PrerollTime(D_REFTIME time) override;
  HRESULT put_Rate(double rate) override;
  HRESULT get_Rate(double* rate) override;
  HRESULT CanSeekForward(LONG* can) override;
  HRESULT CanSeekBackward(LONG* can) override;

 protected:
  // Each returns S_OK with a referenced interface the caller releases, or E_NOTIMPL.
  HRESULT GetPeerSeeking(D_IMediaSeeking** peer);
  HRESULT GetPeer(D_IMediaPosition** peer);

 private:
  template <class Method, class... Args>
  HRESULT ForwardSeeking(Method method, Args... args);
  template <class Method, class... Args>
  HRESULT ForwardPosition(Method method, Args... args);

  // Set only at construction; a null pin makes every forwarded call report E_NOTIMPL.
  D_IPin* pin_;  // not referenced
};

// Adds the times of the sample being rendered, which replace the peer's answer for the current
// position while they are valid.
class D_CRendererPosPassThru : public D_CPosPassThru {
 public:
  D_CRendererPosPassThru(const char* name, IUnknown* outer, HRESULT* result, D_IPin* pin);
  ~D_CRendererPosPassThru() override;

  HRESULT RegisterMediaTime(D_IMediaSample* sample);
  HRESULT ResetMediaTime();
  // At the end of the stream the position is the stream's stop position.
  HRESULT EOS();
  HRESULT GetMediaTime(LONGLONG* current, LONGLONG* stop) override;

 private:
  CRITICAL_SECTION lock_;
  LONGLONG mediaStart_ = 0;
  LONGLONG mediaStop_ = 0;
  // Starts TRUE, so until the first successful RegisterMediaTime the current position comes from
  // the peer.
  BOOL reset_ = TRUE;
};
